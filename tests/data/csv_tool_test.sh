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

# --derive: each expression's data rows against values worked out by hand (a gap in P, rows
# 10 s apart, the windows at both ends), then a fault that names where it is.
printf 'Time,P (kPa),flow\n01/02/2024 10:00:00,1,10\n01/02/2024 10:00:10,2,8\n01/02/2024 10:00:20,,5\n01/02/2024 10:00:30,4,4\n' > "$work/derive.csv"
while IFS='|' read -r expr expected; do
  got=$("$tool" "$work/derive.csv" --missing gap --derive "D=$expr" --dump | awk '$1 == 3 && $2 > 0 {print $4}' | paste -sd' ')
  awk -v got="$got" -v want="$expected" 'BEGIN {
    n = split(got, g, " "); m = split(want, w, " "); if (n != m) exit 1
    for (i = 1; i <= n; i++) {
      if (w[i] == "nan" || g[i] == "nan") { if (w[i] != g[i]) exit 1; continue }
      d = g[i] - w[i]; if (d < 0) d = -d; a = w[i] < 0 ? -w[i] : w[i]
      if (d > 1e-12 * (a > 1 ? a : 1)) exit 1
    }
  }' || fail "--derive $expr: $got, not $expected"
done <<'TABLE'
[P (kPa)] * flow|10 16 nan 16
c2 - 1 + 2^2|13 11 8 7
flow > 5 and [P (kPa)] < 2 ? 1 : 0|1 0 nan 0
avg(flow, 2)|10 9 6.5 4.5
avg([P (kPa)], 2)|1 1.5 2 4
deriv(flow, Time)|-0.2 -0.25 -0.2 -0.1
deriv([P (kPa)], c2)|-0.5 nan nan nan
integ(flow, Time)|0 90 155 200
integ([P (kPa)], flow)|0 -3 nan -15
TABLE
out=$("$tool" "$work/derive.csv" --missing gap --derive 'E=flow*2' --derive 'F=E+1')
grep -q '^   4  F  *derived   21  *9 ' <<<"$out" || fail "a derived column of a derived one: $out"
if "$tool" "$work/derive.csv" --derive 'E=flow * [P]' >/dev/null 2>"$work/err"; then
  fail "an unknown column derived"
fi
grep -q 'derive E: no column named "P" at character 8$' "$work/err" || fail "derive: $(cat "$work/err")"

# --rows and --range: the rows chosen, written with the separator, decimal comma and date format
# read, the X column first; each row: flags | exit status | stdout lines joined by '/' (a
# failure: a part of its message on stderr, nothing on stdout).
printf 'Zeit;Temp;Druck\n01.02.2024 10:00:00;20,5;1000\n01.02.2024 10:00:10;21,25;1003,5\n01.02.2024 10:00:20;;998\n01.02.2024 10:00:30;22;1001\n' > "$work/rows.csv"
read_flags=(--separator semicolon --decimal-comma --missing gap --date-format '%d.%m.%Y %H:%M:%S')
while IFS='|' read -r flags status expected; do
  [ -n "$flags" ] || continue
  code=0
  out=$(eval "\"$tool\" \"$work/rows.csv\" \"\${read_flags[@]}\" $flags" 2>"$work/err") || code=$?
  [ "$code" = "$status" ] || fail "$flags: status $code, not $status ($(cat "$work/err"))"
  if [ "$status" = 0 ]; then
    got=$(paste -sd'/' <<<"$out")
    [ "$got" = "$expected" ] || fail "$flags: $got, not $expected"
  else
    [ -z "$out" ] || fail "$flags: refused but wrote $out"
    grep -qF -- "$expected" "$work/err" || fail "$flags: $(cat "$work/err")"
  fi
done <<'TABLE'
--rows 2:3|0|Zeit;Temp;Druck/01.02.2024 10:00:10;21,25;1003,5/01.02.2024 10:00:20;;998
--rows 3:|0|Zeit;Temp;Druck/01.02.2024 10:00:20;;998/01.02.2024 10:00:30;22;1001
--rows :1|0|Zeit;Temp;Druck/01.02.2024 10:00:00;20,5;1000
--rows 5:9|0|Zeit;Temp;Druck
--x 2 --range 998:1001|0|Druck;Zeit;Temp/1000;01.02.2024 10:00:00;20,5/998;01.02.2024 10:00:20;/1001;01.02.2024 10:00:30;22
--x 1 --range 21,1: --rows 1:2|0|Temp;Zeit;Druck/21,25;01.02.2024 10:00:10;1003,5
--x 1 --range 30:40|0|Temp;Zeit;Druck
--x 0 --range '01.02.2024 10:00:10:01.02.2024 10:00:20'|0|Zeit;Temp;Druck/01.02.2024 10:00:10;21,25;1003,5/01.02.2024 10:00:20;;998
--x 0 --range '2024-02-01T10:00:15:'|0|Zeit;Temp;Druck/01.02.2024 10:00:20;;998/01.02.2024 10:00:30;22;1001
--x 0 --range ':2024-02-01 10:00'|0|Zeit;Temp;Druck/01.02.2024 10:00:00;20,5;1000
--rows 3:2|2|--rows takes A:B
--rows 0:2|2|--rows takes A:B
--rows 1-2|2|--rows takes A:B
--x 2 --range 1001:999|2|--range takes X1:X2 with X1 <= X2, each a value of column 2, not 1001:999
--x 0 --range 'yesterday:'|2|each a value of column 0 (a date-time), not yesterday:
--x 0 --range '2024-02-01:2024-02-31'|2|not 2024-02-01:2024-02-31
--x 3 --rows 1:1|2|--x 3: the columns are 0 to 2
--range 1:2|2|--range needs the X column
--dump --rows 1:2|2|it takes no --rows
TABLE

# --auto names the type detection found for each column: words are text, not numbers.
printf 'Station;Temp;Wind\nAlpha;20,5;3\nBravo;21,0;4\nCharlie;19,5;2\nDelta;18,0;5\n' > "$work/words.csv"
types=$("$tool" "$work/words.csv" --auto | awk '$1 ~ /^[0-9]+$/ && NF >= 3 {print $3}' | paste -sd' ')
[ "$types" = "text number number" ] || fail "--auto column types: $types"
if "$tool" "$folder/yahoo_gdaxi.csv" --header maybe 2>/dev/null; then fail "--header maybe taken"; fi
if "$tool" "$folder/yahoo_gdaxi.csv" --skip-lines -1 2>/dev/null; then fail "--skip-lines -1 taken"; fi
echo "ok"
