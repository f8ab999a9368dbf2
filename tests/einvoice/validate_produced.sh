#!/usr/bin/env bash
# Validates every e-invoice the tests wrote, with the kit's schema and rules,
# in few tool runs: one schema check of all files, then the EN 16931 rules
# over each directory and the XRechnung rules over xrechnung/ (Saxon takes a
# whole directory in one start of Java).
#   validate_produced.sh KIT DIR     DIR/xrechnung/*.xml, DIR/en16931/*.xml
# Exit 0 when every file passes the schema and no failed rule is flagged
# fatal or error; 1 otherwise (each problem printed with its file).
set -u
kit=$1
dir=$2
saxon=/usr/share/java/Saxon-HE.jar
command -v xmllint >/dev/null && command -v java >/dev/null && [ -r "$saxon" ] ||
  { echo "needs libxml2-utils, default-jre-headless and libsaxonhe-java" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shopt -s nullglob
files=("$dir"/xrechnung/*.xml "$dir"/en16931/*.xml)
[ ${#files[@]} -gt 0 ] || { echo "no e-invoices in $dir"; exit 1; }
bad=0
if ! xmllint --noout --schema "$kit/schema/uncefact/data/standard/CrossIndustryInvoice_100pD16B.xsd" \
    "${files[@]}" 2>"$tmp/xsd"; then
  grep -v ' validates$' "$tmp/xsd" | head -40
  bad=1
fi
rules() {  # $1 label, $2 input directory, $3 stylesheet
  local out="$tmp/$1"
  mkdir -p "$out"
  local inputs=("$2"/*.xml)
  [ ${#inputs[@]} -gt 0 ] || return 0
  java -jar "$saxon" -s:"$2" -xsl:"$3" -o:"$out" 2>"$tmp/$1.err" ||
    { echo "$1: the rules could not be run"; head -5 "$tmp/$1.err"; return 1; }
  python3 - "$1" "$out" <<'PY'
import os, sys, xml.etree.ElementTree as ET
label, out = sys.argv[1], sys.argv[2]
ns = {"svrl": "http://purl.oclc.org/dsdl/svrl"}
errors = 0
for name in sorted(os.listdir(out)):
    root = ET.parse(os.path.join(out, name)).getroot()
    for f in root.findall(".//svrl:failed-assert", ns) + root.findall(".//svrl:successful-report", ns):
        flag = f.get("flag") or "error"
        if flag in ("fatal", "error"):
            errors += 1
            text = " ".join((f.findtext("svrl:text", "", ns) or "").split())
            print(f"{label}: {name}: {flag}: {f.get('id') or ''} {text}")
print(f"{label}: {len(os.listdir(out))} files, {errors} errors")
sys.exit(1 if errors else 0)
PY
}
rules en16931-of-xrechnung "$dir/xrechnung" "$kit/en16931/EN16931-CII-validation.xslt" || bad=1
rules en16931 "$dir/en16931" "$kit/en16931/EN16931-CII-validation.xslt" || bad=1
rules xrechnung "$dir/xrechnung" "$kit/xrechnung/XRechnung-CII-validation.xsl" || bad=1
[ $bad = 0 ] && echo "${#files[@]} e-invoices valid"
exit $bad
