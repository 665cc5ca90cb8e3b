#!/usr/bin/env bash
# Runs the real program under Xvfb, driven by keys and mouse only (panes_run.sh): File > New, a
# CSV file picked through the "File" item's browse button, its separator and date format set and
# the file reloaded, the plot's columns chosen, a second graph made a histogram, a Y axis added on
# the right with the first plot moved onto it, the workspace saved through the Save dialog. Then
# checks the saved file (check_saved.py) and that a fresh program that opened it saved it again
# unchanged, but for the ranges of automatic axes, which follow the data drawn. Screenshots of the steps are left in WORK_DIR/shots.
# Usage: panes_end_to_end.sh VEXAPLOT_BINARY WORK_DIR        (exit 77: skipped)
set -euo pipefail
binary=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
source_csv="$here/../data/files/real-csv/miniclima_1.csv"

for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb, xdotool, imagemagick)"
    exit 77
  fi
done
# The sample is part of the source tree: without it the tree is broken, which fails the test.
if [ ! -f "$source_csv" ]; then
  echo "FAILED: the sample file $source_csv is not there"
  exit 1
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3

rm -rf "$work" && mkdir -p "$work/config" "$work/shots" "$work/data"
# A copy of the logger export, so that the run and the saved workspace do not depend on where
# the source tree stands.
csv="$work/data/miniclima_1.csv"
cp "$source_csv" "$csv"
xvfb-run -a -s "-screen 0 1280x900x24" "$here/panes_run.sh" "$binary" "$work" "$csv"
"$python" "$here/check_saved.py" "$work/saved.gph" "$csv"
# The ranges of automatic axes follow the data each program drew; everything else must be equal.
unranged() { sed '/Auto="1"/s/ Min="[^"]*" Max="[^"]*"//' "$1"; }
if ! diff <(unranged "$work/saved.gph") <(unranged "$work/resaved.gph"); then
  echo "the workspace saved again by a fresh program differs (above)"
  exit 1
fi
echo "a fresh program read saved.gph and saved it again unchanged (but the automatic axes' ranges)"
