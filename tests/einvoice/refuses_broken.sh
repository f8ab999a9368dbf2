#!/usr/bin/env bash
# validate_produced.sh over the kit's valid example and a copy with a wrong
# grand total: the copy must fail with rule BR-CO-15, the example must not.
set -u
kit=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/en16931"
cp "$kit/examples/CII_example1.xml" "$dir/en16931/example.xml"
"$here/validate_produced.sh" "$kit" "$dir" || { echo "the valid example failed"; exit 1; }
sed 's|<ram:GrandTotalAmount>\([0-9.]*\)</ram:GrandTotalAmount>|<ram:GrandTotalAmount>1\1</ram:GrandTotalAmount>|' \
  "$kit/examples/CII_example1.xml" >"$dir/en16931/broken.xml"
cmp -s "$dir/en16931/broken.xml" "$dir/en16931/example.xml" && { echo "the example was not broken"; exit 1; }
output=$("$here/validate_produced.sh" "$kit" "$dir") && { echo "$output"; echo "a broken invoice passed"; exit 1; }
echo "$output"
grep -q "broken.xml: fatal: BR-CO-15" <<<"$output" || { echo "BR-CO-15 not reported"; exit 1; }
