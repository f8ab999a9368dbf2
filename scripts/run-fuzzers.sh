#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (address and
# undefined-behaviour sanitizers) and runs each for a number of inputs
# (default 100000). Any crash, sanitizer report or failed expectation fails
# the run; the input that caused it is kept in build-fuzz/crashes/.
#   scripts/run-fuzzers.sh [runs] [max_len]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100000}
max_len=${2:-4096}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DBELEGIX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target fuzzers

mkdir -p build-fuzz/crashes
shopt -s nullglob
targets=(build-fuzz/tests/fuzz/fuzz_*)
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets built" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  [[ -f $target && -x $target ]] || continue
  name=$(basename "$target")
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [[ -d tests/fuzz/seeds/$name ]] && seeds=("tests/fuzz/seeds/$name")
  log=build-fuzz/$name.log
  echo "== $name: $runs inputs"
  if ! "$target" -runs="$runs" -max_len="$max_len" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$name failed; the input is in build-fuzz/crashes/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 3 "$log"
done
echo "all fuzz targets ran without findings"
