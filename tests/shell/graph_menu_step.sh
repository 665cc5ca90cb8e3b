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

shot menu-before
"$python" "$here/check_curve.py" "$work/menu-before.png" >"$work/menu-check.txt" ||
  fail "no curve to start from: $(cat "$work/menu-check.txt")"
IFS=, read -r left top right bottom < <(sed -n 's/.*box=\([0-9,]*\).*/\1/p' "$work/menu-check.txt")
crop="$((right - left + 1))x$((bottom - top + 1))+$left+$top"
x=$(((left + right) / 2))
y=$(((top + bottom) / 2))

xdotool mousemove --sync "$x" "$y" click --repeat 4 --delay 100 4
sleep 0.5
shot menu-zoomed
[ "$(differing menu-before menu-zoomed)" -gt 1000 ] || fail "the wheel did not zoom"

xdotool click 3
sleep 0.5
shot menu-open
[ "$(differing menu-zoomed menu-open)" -gt 1000 ] || fail "no menu after a right-click"

# With no item chosen, Up goes to the last item ("Zoom OUT") and once more to "Zoom All".
xdotool key Up Up Return
sleep 0.5
shot menu-after
changed=$(differing menu-before menu-after)
[ "$changed" -eq 0 ] || fail "after Zoom All $changed pixels differ from the graph before the zoom"
echo "graph menu: right-click, Zoom All: the graph is back as it was"
