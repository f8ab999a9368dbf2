#!/usr/bin/env bash
# clang-tidy over the program's sources (the tests' are left out), with the
# checks of .clang-tidy, on the compile commands of a configured build;
# every finding fails the check.
#   scripts/check-tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "check-tidy: no $build/compile_commands.json" >&2; exit 2; }
source_root=$(pwd)
folders='platform|frame|dialog_kit|storage|printing|form_dialogs|form_setup|designer|filling|einvoice|program|launcher|full_screen|records_tool|printer_emulation|tools'
# The build's warning options are GCC's; those clang does not know are no finding.
output=$(run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option \
  "^$source_root/($folders)/" 2>&1) && status=0 || status=$?
findings=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$output" | grep -E '(warning|error): ' | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  echo "${findings:-$output}" >&2
  echo "check-tidy: clang-tidy found $(grep -c . <<<"$findings") problem(s)" >&2
  exit 1
fi
echo "check-tidy: no findings"
