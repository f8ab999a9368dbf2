#!/usr/bin/env bash
# Builds belegix and starts it in a demo home made from dist/ (the shipped
# FORM.CON, form directory and sample forms). The demo home is kept between
# runs; remove demo/ to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target belegix start make_scan >/dev/null
mkdir -p demo
for file in dist/*; do
  [ -e "$file" ] || continue
  [ -e "demo/$(basename "$file")" ] || cp "$file" demo/
done
# Prints become PDFs, the sample invoice over a scan of its form.
[ -e demo/RECHN1.png ] || build/tools/make_scan demo RECHN1
mkdir -p demo/Druckvorschau
export BELEGIX_PRINTER="${BELEGIX_PRINTER:-preview:$PWD/demo/Druckvorschau}"
cd demo
exec ../build/belegix
