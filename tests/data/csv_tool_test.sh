#!/usr/bin/env bash
# vexaplot-csv as scripts use it: --detect prints flags that the tool takes by hand and that
# load exactly as --auto does; --dump writes gaps as nan; a bad value is refused.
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

if "$tool" "$folder/yahoo_gdaxi.csv" --header maybe 2>/dev/null; then fail "--header maybe taken"; fi
if "$tool" "$folder/yahoo_gdaxi.csv" --skip-lines -1 2>/dev/null; then fail "--skip-lines -1 taken"; fi
echo "ok"
