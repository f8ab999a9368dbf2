#!/usr/bin/env bash
# scripts/check-layers.sh on a tiny tree with the layer table of the real
# docs/architecture.md: a clean tree passes, and each planted fault fails
# with a line that names it.
#   tests/scripts/check_layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
check="$source_dir/scripts/check-layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# A fresh tree: storage over frame over platform, includes downwards only.
# Its table gains a subfolder row, frame/inner/ on floor 8, to show that the
# longest folder of the table decides.
make_tree() {
  rm -rf "$tree"/*
  mkdir -p "$tree/docs" "$tree/platform" "$tree/frame/inner" "$tree/storage" "$tree/tests/storage"
  sed 's/^| 8 | /| 8 | `frame\/inner\/`, /' "$source_dir/docs/architecture.md" >"$tree/docs/architecture.md"
  grep -q '`frame/inner/`' "$tree/docs/architecture.md" || { echo "FAIL: no floor-8 row to plant frame/inner/ in" >&2; exit 1; }
  printf '#pragma once\n#include <string>\n' >"$tree/platform/low.h"
  printf '#pragma once\n#include "platform/low.h"\n' >"$tree/frame/middle.h"
  printf '#include "frame/middle.h"\n#include "platform/low.h"\n' >"$tree/storage/upper.cpp"
  printf '#include "storage/upper.h"\n#include "support/test_machine.h"\n' >"$tree/tests/storage/upper_test.cpp"
}

# expect NAME RC PATTERN: the check's exit code and a line of its output.
expect() {
  local name=$1 rc=$2 pattern=$3 output status=0
  output=$("$check" "$tree" 2>&1) || status=$?
  if [ "$status" -ne "$rc" ] || ! grep -qE -- "$pattern" <<<"$output"; then
    echo "FAIL $name: exit $status (wanted $rc), output:" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  fi
}

make_tree
expect "clean tree" 0 '^$'

# Planted faults: file, line appended, expected exit code and message.
cases=(
  "platform/low.h|#include \"storage/upper.h\"|1|^platform/low.h:3: includes storage/upper.h \\(floor 2\\) above its own floor 0$"
  "frame/middle.h|#include \"program/start_menu.h\"|1|^frame/middle.h:3: includes program/start_menu.h \\(floor 8\\) above its own floor 1$"
  "frame/middle.h|#include \"frame/inner/top.h\"|1|^frame/middle.h:3: includes frame/inner/top.h \\(floor 8\\) above its own floor 1$"
  "storage/upper.cpp|  #  include \"filling/fill_in.h\"|1|^storage/upper.cpp:3: includes filling/fill_in.h"
  "storage/upper.cpp|#include \"dialog_kit/screen_frame.h\"|1|^storage/upper.cpp:3: includes dialog_kit/screen_frame.h \\(floor 3\\) above its own floor 2$"
  "nowhere/stray.cpp|#include \"platform/low.h\"|1|^nowhere/stray.cpp: its folder is not in the layer table$"
  "program/start_menu.cpp|#include \"filling/fill_in.h\"|0|^$"
  "frame/inner/top.cpp|#include \"filling/fill_in.h\"|0|^$"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line rc pattern <<<"$entry"
  make_tree
  mkdir -p "$tree/$(dirname "$file")"
  echo "$line" >>"$tree/$file"
  expect "$file + $line" "$rc" "$pattern"
done

# A document without the table is no pass.
make_tree
echo "# Architecture" >"$tree/docs/architecture.md"
expect "no table" 2 'no layer table'

[ "$failures" -eq 0 ] || exit 1
echo "check-layers: every case as expected"
