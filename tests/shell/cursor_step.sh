#!/usr/bin/env bash
# A step of the end-to-end run, on the X display of the run with the program's window showing
# its curve on a date-time X axis and the program started with --readout-log WORK_DIR/readouts.log:
# adds two X cursors and one Y cursor through the graph's context menu, drags the second X
# cursor to the right with the mouse, and checks the readout lines the page wrote: dates for
# the X cursors (also while the button is still down), "Y=" for the Y cursor, and a difference
# line in seconds that matches the two dates.
# Usage: cursor_step.sh WORK_DIR        (exit 0 when the cursors read out as they should)
set -u
work=$1
here=$(cd "$(dirname "$0")" && pwd)
log="$work/readouts.log"
python=/usr/bin/python3
[ -x "$python" ] || python=python3

fail() {
  echo "cursors: $*"
  [ -f "$log" ] && tail -n 20 "$log"
  exit 1
}
# The last text the page wrote into a readout label.
readout() { grep -a "^$1	" "$log" 2>/dev/null | tail -n1 | cut -f2-; }
readout_set() { [ -n "$(readout "$1")" ]; }
readout_changed() { [ "$(readout "$1")" != "$2" ]; }
# The program's visible windows: its main window, and its menu while one is open.
windows() { xdotool search --onlyvisible --class vexaplot 2>/dev/null | wc -l; }
more_windows() { [ "$(windows)" -gt "$1" ]; }
windows_back() { [ "$(windows)" -le "$1" ]; }
# Waits until a test (a command run again and again) succeeds; fails the step after $2 seconds.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && fail "waited ${seconds}s for $what"
    sleep 0.05
  done
}
# Right-click at (x, y) and pick the n-th item of the graph menu with the keyboard, once the
# menu shows; returns once it has closed.
menu_item() {
  local shown
  shown=$(windows)
  xdotool mousemove --sync "$1" "$2" click 3
  wait_for "the graph menu" 20 more_windows "$shown"
  local keys=()
  for _ in $(seq 1 "$3"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  wait_for "the graph menu to close" 20 windows_back "$shown"
}

import -window root "$work/cursor-before.png" 2>/dev/null || fail "no screenshot"
"$python" "$here/check_curve.py" "$work/cursor-before.png" >"$work/cursor-check.txt" ||
  fail "no curve to start from: $(cat "$work/cursor-check.txt")"
IFS=, read -r left top right bottom < <(sed -n 's/.*box=\([0-9,]*\).*/\1/p' "$work/cursor-check.txt")
width=$((right - left))
y=$(((top + bottom) / 2))
x1=$((left + width * 3 / 10))
x2=$((left + width / 2))
x3=$((left + width * 7 / 10))

menu_item "$x1" "$y" 1  # Add Cursor X
wait_for "the first X cursor's readout" 20 readout_set C0
menu_item "$x2" "$y" 1  # Add Cursor X
wait_for "the second X cursor's readout" 20 readout_set C1
wait_for "the X difference" 20 readout_set DCX0
menu_item "$((left + width / 8))" "$(((top + y) / 2))" 2  # Add Cursor Y
wait_for "the Y cursor's readout" 20 readout_set C2
menu_item "$((left + width / 8))" "$y" 4  # Cursor Move
before=$(readout C1)

# The readout follows the cursor while the button is down, and after each move.
xdotool mousemove --sync "$x2" "$y" mousedown 1
xdotool mousemove --sync "$(((x2 + x3) / 2))" "$y"
wait_for "the dragged cursor's readout to follow the mouse" 20 readout_changed C1 "$before"
during=$(readout C1)
xdotool mousemove --sync "$x3" "$y"
wait_for "the dragged cursor's readout at the end of the drag" 20 readout_changed C1 "$during"
xdotool mouseup 1
import -window root "$work/cursors.png" 2>/dev/null || fail "no screenshot"

"$python" - "$(readout C0)" "$before" "$during" "$(readout C1)" "$(readout C2)" \
  "$(readout DCX0)" <<'PY' || fail "readouts not as expected"
import re, sys
from datetime import datetime
c0, before, during, after, c2, dcx = sys.argv[1:]
print(f"cursors: C0 {c0!r}, C1 {before!r} -> {during!r} (dragging) -> {after!r}, "
      f"C2 {c2!r}, DCX0 {dcx!r}")
# The date axis of the first graph reads out "2 Mar 2024 07:11:54" (English month names).
months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
def stamp(text):
    day, month, rest = text.split(" ", 2)
    return datetime.strptime(f"{day}/{months.index(month) + 1}/{rest}", "%d/%m/%Y %H:%M:%S")
t0, t1, tb, td = stamp(c0), stamp(after), stamp(before), stamp(during)
assert tb < td < t1, "the readout follows the cursor while it is dragged"
assert re.fullmatch(r"Y=-?[0-9.]+(e[-+][0-9]+)? ", c2), c2
# A span of time: "1 min 5 s", "9 h 46 min 32 s", "2 d 0 h 3 min 0 s"; below a minute "28.00 s".
m = re.fullmatch(r"DX=(-?)(?:(\d+) d )?(?:(\d+) h )?(?:(\d+) min )?(-?[0-9.]+)(?:e([-+][0-9]+))? s",
                 dcx)
assert m, dcx
dx = (int(m.group(2) or 0) * 86400 + int(m.group(3) or 0) * 3600 + int(m.group(4) or 0) * 60 +
      float(m.group(5)) * 10 ** int(m.group(6) or 0)) * (-1 if m.group(1) else 1)
seconds = (t1 - t0).total_seconds()
assert abs(dx - seconds) <= 2e-3 * abs(seconds) + 2, (dx, seconds)
PY
echo "cursors: two X cursors and a Y cursor by the menu, one dragged; readouts as expected"
