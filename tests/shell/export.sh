#!/usr/bin/env bash
# Runs "vexaplot --export" without a display on a workspace of two documents (two graphs and
# one): the files it writes, that each is a whole PNG, SVG or PDF of the asked size, and the
# exit code of every kind of failure.
# Usage: export.sh VEXAPLOT_BINARY WORK_DIR        (exit 77: skipped)
set -uo pipefail
binary=$1
work=$2
for tool in pdfinfo /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages poppler-utils, python3)"
    exit 77
  fi
done

rm -rf "$work" && mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
{
  echo "time,level,flow"
  for i in $(seq 0 199); do echo "$i,$((i % 37)).5,$((200 - i))"; done
} >"$work/levels.csv"
{
  echo "n,temp"
  for i in $(seq 0 99); do echo "$i,$((20 + i % 7))"; done
} >"$work/temps.csv"
cat >"$work/run.gph" <<EOF
<?xml version="1.0" encoding="ISO-8859-1"?>
<Documents>
<Document File="levels.csv" Separator=","><Graphs>
<Graph Name="Level"><Plots><Plot Name="Level" Data="1" XData="0"/></Plots></Graph>
<Graph Name="Flow / day"><Plots><Plot Name="Flow" Data="2"/></Plots></Graph>
</Graphs></Document>
<Document File="temps.csv" Separator=","><Graphs>
<Graph Name="Temp" Type="1"><Plots><Plot Name="Temp" Data="1" BinWidth="1" nBin="16" Offset="20"/></Plots></Graph>
</Graphs></Document>
</Documents>
EOF

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run EXPECTED_CODE ARGS...: the exit code must be EXPECTED_CODE; a failure says why on stderr.
run() {
  local expected=$1; shift
  "$binary" "$@" >"$work/out.txt" 2>"$work/err.txt"
  local code=$?
  [ "$code" -eq "$expected" ] || fail "exit $code, not $expected: $* ($(cat "$work/err.txt"))"
  if [ "$expected" -ne 0 ] && ! grep -q "vexaplot: " "$work/err.txt"; then
    fail "no message on standard error: $*"
  fi
}

names="levels-Level levels-Flow___day temps-Temp"

# PNG: one file per graph page, 640 x 480 at 96 dpi; twice the pixels at --dpi... (size only).
run 0 --export "$work/png" --size 640x480 "$work/run.gph"
[ "$(ls "$work/png" | wc -l)" -eq 3 ] || fail "png files: $(ls "$work/png")"
for n in $names; do
  /usr/bin/python3 - "$work/png/$n.png" 640 480 <<'PY' || fail "$n.png"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG header"
w, h = struct.unpack(">II", data[16:24])
assert (w, h) == (int(sys.argv[2]), int(sys.argv[3])), (w, h)
assert data[-8:-4] == b"IEND", "not whole"
PY
done

# SVG: each parses as XML with the asked size.
run 0 --export "$work/svg" --format svg --size 500x300 "$work/run.gph"
[ "$(ls "$work/svg" | wc -l)" -eq 3 ] || fail "svg files: $(ls "$work/svg")"
for n in $names; do
  /usr/bin/python3 - "$work/svg/$n.svg" <<'PY' || fail "$n.svg"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag.endswith("svg"), root.tag
assert root.get("viewBox") == "0 0 500 300", root.get("viewBox")
assert len(list(root.iter())) > 20, "nearly empty"
PY
done

# One PDF of three pages, each 800 x 600 pixels at 96 per inch: 600 x 450 points.
run 0 --export "$work/all.pdf" "$work/run.gph"
info=$(pdfinfo "$work/all.pdf" 2>&1) || fail "pdfinfo: $info"
grep -Eq "^Pages: +3$" <<<"$info" || fail "pdf pages: $info"
grep -Eq "^Page size: +600 x 450 pts" <<<"$info" || fail "pdf page size: $info"

# PDF per page into a folder; a CSV file given alone gets its automatic graph.
run 0 --export "$work/pdf" --format pdf "$work/run.gph" "$work/temps.csv"
[ "$(ls "$work/pdf" | wc -l)" -eq 4 ] || fail "pdf files: $(ls "$work/pdf")"
for f in "$work"/pdf/*.pdf; do
  grep -Eq "^Pages: +1$" <<<"$(pdfinfo "$f")" || fail "$f"
done

# Data files given before or after a workspace are exported with it: 1 + 1 + 3 + 1 pages.
run 0 --export "$work/mixed.pdf" "$work/temps.csv" "$work/levels.csv" "$work/run.gph" \
  "$work/temps.csv"
grep -Eq "^Pages: +6$" <<<"$(pdfinfo "$work/mixed.pdf" 2>&1)" ||
  fail "data files with a workspace: $(pdfinfo "$work/mixed.pdf" 2>&1 | grep Pages)"
run 0 --export "$work/mixed" --format svg "$work/levels.csv" "$work/run.gph"
[ "$(ls "$work/mixed" | wc -l)" -eq 4 ] || fail "data file with a workspace: $(ls "$work/mixed")"

# Failures.
run 2 --export "$work/x" "$work/run.gph" "$work/levels.csv" "$work/run.gph"
run 3 --export "$work/x" "$work/missing.csv"
printf '<?xml version="1.0"?>\n<Documents><Document File="levels.csv"><Bad/></Document></Documents>\n' \
  >"$work/bad.gph"
run 4 --export "$work/x" "$work/bad.gph"
printf '<?xml version="1.0"?>\n<Documents><Document File="gone.csv"><Graphs><Graph/></Graphs></Document></Documents>\n' \
  >"$work/gone.gph"
run 5 --export "$work/x" "$work/gone.gph"
touch "$work/file"
run 6 --export "$work/file/sub" "$work/levels.csv"
run 6 --export "$work/nofolder/all.pdf" "$work/levels.csv"
run 2 --export "$work/x" --format gif "$work/levels.csv"
run 2 --export "$work/x" --size 10 "$work/levels.csv"
run 2 --export "$work/x"

# A file that cannot be written whole (here past a file size limit, as on a full disk) ends the
# run with 6 and says why; no part of it is left, and the file it would replace stays as it was.
mkdir -p "$work/limited"
for target in "$work/limited.pdf" "$work/limited/levels-Level.png"; do
  out=$target
  [ "$target" = "$work/limited.pdf" ] || out=$work/limited
  echo "old" >"$target"
  (trap '' XFSZ; ulimit -f 1; exec "$binary" --export "$out" "$work/run.gph") \
    >/dev/null 2>"$work/err.txt"
  code=$?
  [ "$code" -eq 6 ] || fail "exit $code, not 6, past the file size limit: $out"
  grep -qx "vexaplot: $target could not be written: File too large" "$work/err.txt" ||
    fail "no reason told for $target: $(cat "$work/err.txt")"
  [ "$(cat "$target")" = old ] || fail "$target is not the old file after a failed write"
  leftover=$(find "$work" -maxdepth 2 -name '.*tmp*')
  [ -z "$leftover" ] || fail "left behind: $leftover"
done

# A symbolic link in the output is replaced by the graph: what it leads to stays as it was.
mkdir -p "$work/linked"
echo "outside" >"$work/outside.txt"
ln -sf "$work/outside.txt" "$work/linked/levels-Level.svg"
ln -sf "$work/outside.txt" "$work/linked.pdf"
run 0 --export "$work/linked" --format svg "$work/run.gph"
run 0 --export "$work/linked.pdf" "$work/run.gph"
[ "$(cat "$work/outside.txt")" = outside ] || fail "written through a link to outside.txt"
for f in "$work/linked/levels-Level.svg" "$work/linked.pdf"; do
  [ -f "$f" ] && [ ! -L "$f" ] || fail "$f is not a file of its own"
done

# A PNG of more pixels than the limit is refused at once, with the limit named; SVG and PDF
# have no such limit.
run 2 --export "$work/huge" --size 10001x10000 "$work/levels.csv"
grep -q "at most 100 megapixels" "$work/err.txt" || fail "limit not told: $(cat "$work/err.txt")"
[ ! -e "$work/huge" ] || fail "a refused size made $work/huge"
run 0 --export "$work/huge.pdf" --size 20000x20000 "$work/temps.csv"

[ "$failures" -eq 0 ] && echo "export: all checks passed"
exit $((failures > 0))
