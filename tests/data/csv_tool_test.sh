#!/usr/bin/env bash
# vexaplot-csv as scripts use it: --detect prints flags that the tool takes by hand and that
# load exactly as --auto does; --dump writes gaps as nan; a bad value is refused; a quote that is
# never closed and a line of too many fields are reported.
# Usage: csv_tool_test.sh TOOL FOLDER_OF_REAL_FILES
set -euo pipefail
tool=$1
folder=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

for file in "$folder"/*.csv "$folder"/*.dsv; do
  flags=$("$tool" "$file" --detect)
  by_hand=$(eval "\"$tool\" \"$file\" $flags --dump")
  auto=$("$tool" "$file" --auto --dump)
  [ "$by_hand" = "$auto" ] || fail "$file: the detected flags by hand ($flags) differ from --auto"
done

gaps=$("$tool" "$folder/yahoo_gdaxi.csv" --auto --dump | sed -n '8,10p')
expected=$'0 0 0 0\n0 1 1 32141\n0 2 2 32142'
[ "$gaps" = "$expected" ] || fail "date column rows: $gaps"
line=$("$tool" "$folder/yahoo_gdaxi.csv" --missing gap --date-format %Y-%m-%d --dump | grep '^1 2 ')
[ "$line" = "1 2 2 nan" ] || fail "a null field by hand: $line"
line=$("$tool" "$folder/yahoo_gdaxi.csv" --dump | grep '^1 2 ')
[ "$line" = "1 2 2 0" ] || fail "a null field by default: $line"

# A quote that is never closed: the load fails, or with gaps ends the field with its line and
# reads every line after it; either way the tool says where it opened and exits with 1.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ printf 't,v\n1,2\n3,"4\n'; seq 1 5000 | awk '{print $1 "," 2 * $1}'; } > "$work/quote.csv"
if out=$("$tool" "$work/quote.csv" --quote dq 2>"$work/err"); then fail "an open quote loaded"; fi
[ -z "$out" ] || fail "an open quote printed columns: $out"
grep -q 'a quote opened on line 3 is never closed$' "$work/err" || fail "open quote: $(cat "$work/err")"
if out=$("$tool" "$work/quote.csv" --quote dq --missing gap 2>"$work/err"); then
  fail "an open quote read as gaps gave no error"
fi
grep -q '^lines    5003$' <<<"$out" || fail "open quote as gaps: $out"
grep -q 'a quote opened on line 3 is never closed; ' "$work/err" || fail "gaps: $(cat "$work/err")"
# A line of more separators than the most columns is refused with the limit named.
head -c 300000 /dev/zero | tr '\0' ',' > "$work/commas.csv"
if "$tool" "$work/commas.csv" >/dev/null 2>"$work/err"; then fail "300000 columns loaded"; fi
grep -q 'has more than 100000 columns' "$work/err" || fail "commas: $(cat "$work/err")"

if "$tool" "$folder/yahoo_gdaxi.csv" --header maybe 2>/dev/null; then fail "--header maybe taken"; fi
if "$tool" "$folder/yahoo_gdaxi.csv" --skip-lines -1 2>/dev/null; then fail "--skip-lines -1 taken"; fi
echo "ok"
