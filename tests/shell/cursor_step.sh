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
# Right-click at (x, y) and pick the n-th item of the graph menu with the keyboard.
menu_item() {
  xdotool mousemove --sync "$1" "$2" click 3
  sleep 0.5
  local keys=()
  for _ in $(seq 1 "$3"); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  sleep 0.5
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
menu_item "$x2" "$y" 1  # Add Cursor X
menu_item "$((left + width / 8))" "$(((top + y) / 2))" 2  # Add Cursor Y
menu_item "$((left + width / 8))" "$y" 4  # Cursor Move
before=$(readout C1)
[ -n "$(readout C0)" ] && [ -n "$before" ] && [ -n "$(readout C2)" ] && [ -n "$(readout DCX0)" ] ||
  fail "not every cursor has its readout"

xdotool mousemove --sync "$x2" "$y" mousedown 1
sleep 0.2
xdotool mousemove --sync "$(((x2 + x3) / 2))" "$y"
sleep 0.5
during=$(readout C1)
xdotool mousemove --sync "$x3" "$y"
sleep 0.2
xdotool mouseup 1
sleep 0.5
import -window root "$work/cursors.png" 2>/dev/null || fail "no screenshot"

"$python" - "$(readout C0)" "$before" "$during" "$(readout C1)" "$(readout C2)" \
  "$(readout DCX0)" <<'PY' || fail "readouts not as expected"
import re, sys
from datetime import datetime
c0, before, during, after, c2, dcx = sys.argv[1:]
print(f"cursors: C0 {c0!r}, C1 {before!r} -> {during!r} (dragging) -> {after!r}, "
      f"C2 {c2!r}, DCX0 {dcx!r}")
stamp = lambda text: datetime.strptime(text, "%d/%m/%Y %H:%M:%S")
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
