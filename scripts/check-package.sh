#!/usr/bin/env bash
# Builds the Debian package in the build directory and checks what it
# installs: unpacked into a temporary root, its file list must be the
# expected one and the checksum files must match the packaged programs.
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -f "$build"/belegix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/belegix_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$package" "$root"

expected=(
  usr/bin/belegix usr/bin/belegix.chk usr/bin/start usr/bin/start.chk
  usr/share/belegix/Anleitg.txt usr/share/belegix/BATCH usr/share/belegix/BEISP2.DAT usr/share/belegix/BEISP2.TXT
  usr/share/belegix/FORM.CON usr/share/belegix/FORMNAM.DAT usr/share/belegix/KATALOG.txt
  usr/share/belegix/RECHN1.DAT usr/share/belegix/RECHN1.TXT usr/share/belegix/belegix.sh
  usr/share/man/de/man1/belegix.1 usr/share/man/de/man1/start.1
)
# Tools of the project that users run are packaged when they are built.
for tool in belegix-daten belegix-pdf; do
  [ -x "$build/tools/$tool" ] || [ -x "$build/$tool" ] && expected+=("usr/bin/$tool")
done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  echo "package file list differs (< packaged, > expected):" >&2
  diff <(echo "$actual") <(echo "$wanted") >&2 || true
  exit 1
fi
for program in belegix start; do
  sum=$("$build/tools/program_checksum" "$root/usr/bin/$program")
  [ "$sum" = "$(cat "$root/usr/bin/$program.chk")" ] || { echo "$program.chk does not match $program" >&2; exit 1; }
done
[ -x "$root/usr/share/belegix/belegix.sh" ] || { echo "belegix.sh is not executable" >&2; exit 1; }
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libncursesw6 libcairo2 libfontconfig1 fonts-dejavu-core; do
  [[ ", $depends," == *", $dependency,"* ]] || { echo "missing dependency $dependency: $depends" >&2; exit 1; }
done
echo "package $(basename "$package") checked: ${#expected[@]} files"
