#!/usr/bin/env bash
# Builds belegix and starts it in a demo home made from dist/ (the shipped
# FORM.CON, form directory and sample forms). The demo home is kept between
# runs; remove demo/ to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target belegix start >/dev/null
mkdir -p demo
for file in dist/*; do
  [ -e "$file" ] || continue
  [ -e "demo/$(basename "$file")" ] || cp "$file" demo/
done
cd demo
exec ../build/belegix
