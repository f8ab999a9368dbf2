#!/usr/bin/env bash
# Installs what is missing, checks the include layers, builds, and runs
# every test: a normal build (then clang-tidy over its compile commands), a
# build under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

scripts/check-layers.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
scripts/check-tidy.sh build
scripts/check-package.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBELEGIX_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -x scripts/run-fuzzers.sh ]; then
  scripts/run-fuzzers.sh "${BELEGIX_FUZZ_RUNS:-100000}"
fi
echo "all tests passed"
