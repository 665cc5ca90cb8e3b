#!/usr/bin/env bash
# A step of the end-to-end run, on the X display of the run with the program's window showing
# its curve: zooms into the graph with the wheel, right-clicks the graph, picks "Zoom All" from
# its context menu with the keyboard, and checks that the graph looks as it did before the zoom.
# Usage: graph_menu_step.sh WORK_DIR        (exit 0 when the menu did its work)
set -u
work=$1
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3

fail() {
  echo "graph menu: $*"
  exit 1
}
shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"; }
# Number of pixels that differ between two screenshots within the graph's box.
differing() {
  compare -metric AE "$work/$1.png[$crop]" "$work/$2.png[$crop]" null: 2>&1 >/dev/null |
    sed 's/[^0-9].*//'
}

# The program's visible windows: its main window, and its menu while one is open.
windows() { xdotool search --onlyvisible --class vexaplot 2>/dev/null | wc -l; }
# Takes screenshots named $1 until the graph is still (two in a row alike) and the test $2 holds
# for it; fails the step with the text $3 after 20 seconds.
settled_shot() {
  local name=$1 test=$2 what=$3 end=$((SECONDS + 20))
  shot "$name"
  while :; do
    sleep 0.1
    cp "$work/$name.png" "$work/$name-last.png"
    shot "$name"
    if [ "$(differing "$name-last" "$name")" -eq 0 ] && eval "$test"; then return 0; fi
    [ $SECONDS -ge $end ] &&
      fail "$what ($(differing menu-before "$name") pixels differ from the graph before the zoom)"
  done
}

shot menu-before
"$python" "$here/check_curve.py" "$work/menu-before.png" >"$work/menu-check.txt" ||
  fail "no curve to start from: $(cat "$work/menu-check.txt")"
IFS=, read -r left top right bottom < <(sed -n 's/.*box=\([0-9,]*\).*/\1/p' "$work/menu-check.txt")
crop="$((right - left + 1))x$((bottom - top + 1))+$left+$top"
x=$(((left + right) / 2))
y=$(((top + bottom) / 2))
shown=$(windows)

xdotool mousemove --sync "$x" "$y" click --repeat 4 --delay 100 4
settled_shot menu-zoomed '[ "$(differing menu-before menu-zoomed)" -gt 1000 ]' "the wheel did not zoom"

xdotool click 3
settled_shot menu-open '[ "$(windows)" -gt "$shown" ] && [ "$(differing menu-zoomed menu-open)" -gt 1000 ]' \
  "no menu after a right-click"

# With no item chosen, Up goes to the last item ("Zoom OUT") and once more to "Zoom All".
xdotool key Up Up Return
settled_shot menu-after '[ "$(windows)" -le "$shown" ] && [ "$(differing menu-before menu-after)" -eq 0 ]' \
  "Zoom All did not bring the graph back"
echo "graph menu: right-click, Zoom All: the graph is back as it was"
