#!/usr/bin/env bash
# Builds the Debian package in the build directory and checks it: lintian
# finds no error and no warning; unpacked into a throw-away root its file
# list is the expected one, the checksum files match the packaged
# programs, and the programs, manual pages and texts work from there.
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -f "$build"/belegix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/belegix_*.deb)
root=$(mktemp -d)
socket=belegix-package-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$root"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

# Every error and warning counts; information tags do not.
report=$(lintian --fail-on none --no-tag-display-limit "$package" 2>&1 | grep -v 'running with root privileges' || true)
if grep -q '^[EW]: ' <<<"$report"; then
  grep '^[EW]: ' <<<"$report" >&2
  fail "lintian reports errors or warnings"
fi

# The package has no maintainer scripts, so unpacking it is installing it.
control=$(dpkg-deb --ctrl-tarfile "$package" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "unexpected control files: $control"
dpkg -x "$package" "$root"

expected=(
  usr/bin/belegix usr/bin/start usr/lib/belegix/belegix.chk usr/lib/belegix/start.chk
  usr/share/belegix/Anleitg.txt usr/share/belegix/BATCH usr/share/belegix/BEISP2.DAT usr/share/belegix/BEISP2.TXT
  usr/share/belegix/FORM.CON usr/share/belegix/FORMNAM.DAT usr/share/belegix/KATALOG.txt
  usr/share/belegix/RECHN1.DAT usr/share/belegix/RECHN1.ERE usr/share/belegix/RECHN1.TXT usr/share/belegix/belegix.sh
  usr/share/doc/belegix/Anleitung.txt usr/share/doc/belegix/Katalog.txt
  usr/share/doc/belegix/changelog.gz usr/share/doc/belegix/copyright
)
pages=(belegix start)
# Tools of the project that users run are packaged when they are built.
for tool in belegix-daten belegix-pdf; do
  if [ -x "$build/tools/$tool" ] || [ -x "$build/$tool" ]; then
    expected+=("usr/bin/$tool")
    pages+=("$tool")
  fi
done
for page in "${pages[@]}"; do expected+=("usr/share/man/man1/$page.1.gz" "usr/share/man/de/man1/$page.1.gz"); done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  echo "package file list differs (< packaged, > expected):" >&2
  diff <(echo "$actual") <(echo "$wanted") >&2 || true
  exit 1
fi

for program in belegix start; do
  sum=$("$build/tools/program_checksum" "$root/usr/bin/$program")
  [ "$sum" = "$(cat "$root/usr/lib/belegix/$program.chk")" ] || fail "$program.chk does not match $program"
done
[ -x "$root/usr/share/belegix/belegix.sh" ] || fail "belegix.sh is not executable"
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libncursesw6 libcairo2 libfontconfig1 fonts-dejavu-core icc-profiles-free; do
  [[ ", $depends," == *", $dependency"[,\ ]* ]] || fail "missing dependency $dependency: $depends"
done
[[ ", $depends," != *", ncurses-base"* ]] || fail "depends on the essential ncurses-base: $depends"

# The programs from the unpacked root.
version=$("$root/usr/bin/belegix" --version)
[ "$version" = "belegix $(dpkg-deb -f "$package" Version)" ] || fail "belegix --version says: $version"
for page in "${pages[@]}"; do
  for place in man1 de/man1; do
    file="$root/usr/share/man/$place/$page.1.gz"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>"$root/man-warnings")
    [ ! -s "$root/man-warnings" ] || fail "man -l $place/$page.1.gz: $(cat "$root/man-warnings")"
    grep -q "SIEHE AUCH" <<<"$text" || fail "$place/$page.1.gz has no SIEHE AUCH"
  done
done
rm -f "$root/man-warnings"
# The texts for reading are UTF-8 with Unix line ends.
for text in Anleitung Katalog; do
  file="$root/usr/share/doc/belegix/$text.txt"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null || fail "$text.txt is not UTF-8"
  ! grep -q $'\r' "$file" || fail "$text.txt has CR line ends"
done
grep -q "für" "$root/usr/share/doc/belegix/Anleitung.txt" || fail "Anleitung.txt lacks its umlauts"

# start from the root: the menu appears, without the warning about a
# changed program file (its checksum is found in lib/belegix/).
home="$root/home"
mkdir "$home"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$home" \
  "env TERM=tmux-256color LANG=C.UTF-8 BELEGIX_DRIVE_C='$home' '$root/usr/bin/start'; sleep 30"
for _ in $(seq 100); do
  screen=$(tmux -L "$socket" capture-pane -p)
  grep -q "Bitte wählen (0-5)\|Programmdatei wurde verändert" <<<"$screen" && break
  sleep 0.1
done
! grep -q "Programmdatei wurde verändert" <<<"$screen" || fail "start warns about its own program file"
grep -q "Bitte wählen (0-5)" <<<"$screen" || fail "start shows no menu: $screen"
tmux -L "$socket" send-keys 0
echo "package $(basename "$package") checked: ${#expected[@]} files, lintian clean"
