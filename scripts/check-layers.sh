#!/usr/bin/env bash
# Checks every #include "folder/…" of the C++ sources against the layer
# table of docs/architecture.md: a file may include headers of its own
# floor and of the floors below, never of a floor above. A source folder
# that the table does not name is an error too, so that no code escapes the
# check. Includes of folders the table does not name (the tests' support
# headers) are passed over.
#   scripts/check-layers.sh [ROOT]   (ROOT: the source tree, by default this one)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
table=docs/architecture.md
[ -f "$table" ] || { echo "check-layers: no $table" >&2; exit 2; }

# "floor folder" lines from the rows of the table under "## Layers".
layers=$(awk '
  /^## / { inside = ($0 ~ /^## Layers/) ; next }
  inside && /^\| *[0-9]+ *\|/ {
    split($0, cells, "|"); floor = cells[2]; gsub(/ /, "", floor)
    rest = cells[3]
    while (match(rest, /`[^`]+`/)) {
      folder = substr(rest, RSTART + 1, RLENGTH - 2); sub(/\/$/, "", folder)
      print floor, folder
      rest = substr(rest, RSTART + RLENGTH)
    }
  }' "$table")
[ -n "$layers" ] || { echo "check-layers: no layer table under \"## Layers\" in $table" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  sources=$(git ls-files '*.h' '*.hpp' '*.cpp')
else
  sources=$(find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) -not -path './build*' -not -path './.*' |
    sed 's|^\./||' | sort)
fi

# Every include line as "file line target", then the floors compared in awk.
{
  echo "$layers" | sed 's/^/layer /'
  for file in $sources; do
    echo "source $file"
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/include \1 \2/' |
      sed "s|^include |include $file |" || true
  done
} | awk '
  # The floor of a path: that of the longest folder of the table it lies in.
  function floorOf(path,    best, length_, folder) {
    best = -1; length_ = -1
    for (folder in floors)
      if ((path == folder || index(path, folder "/") == 1) && length(folder) > length_) {
        best = floors[folder]; length_ = length(folder)
      }
    return best
  }
  $1 == "layer" { floors[$3] = $2 + 0; next }
  $1 == "source" {
    if (floorOf($2) < 0) { printf "%s: its folder is not in the layer table\n", $2; bad++ }
    next
  }
  $1 == "include" {
    own = floorOf($2); target = floorOf($4)
    if (own >= 0 && target > own) {
      printf "%s:%s: includes %s (floor %d) above its own floor %d\n", $2, $3, $4, target, own
      bad++
    }
  }
  END { if (bad) { printf "check-layers: %d violation(s) of the layer table\n", bad; exit 1 } }
'
