#!/usr/bin/env bash
# Runs the real program under Xvfb on a generated CSV file and checks what the screen shows:
# the window title names the file and the graph shows the data as a curve; a right-click on the
# graph opens its menu, whose "Zoom All" brings the graph back after a zoom; cursors added by
# that menu and dragged with the mouse read out dates and differences; then File > Open of
# another CSV file opens it as a data document.
# Usage: end_to_end.sh VEXAPLOT_BINARY WORK_DIR        (exit 77: skipped)
set -euo pipefail
binary=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in xvfb-run xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb, xdotool, imagemagick)"
    exit 77
  fi
done
python=/usr/bin/python3
[ -x "$python" ] || python=python3

rm -rf "$work" && mkdir -p "$work/config"
csv="$work/e2e-run.csv"
# A day of readings every 20 s: a slow sine with a second, faster channel.
"$python" - "$csv" <<'PY'
import math, sys
with open(sys.argv[1], "w") as f:
    f.write("stamp,level,flow\n")
    for i in range(4320):
        s = i * 20
        f.write("02/03/2024 %02d:%02d:%02d,%.3f,%.3f\n" % (
            s // 3600, s // 60 % 60, s % 60,
            50 + 40 * math.sin(2 * math.pi * i / 4320), 20 + 5 * math.sin(i / 50)))
PY

cat >"$work/run.sh" <<EOS
#!/usr/bin/env bash
set -u
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb  # the real window on the X server, whatever the caller set
"$binary" --readout-log "$work/readouts.log" --focus-log "$work/focus.log" "$csv" \\
  >"$work/vexaplot.log" 2>&1 &
pid=\$!
# Waits until a test (a command run again and again) succeeds, at most \$2 seconds.
wait_for() {
  local what=\$1 seconds=\$2
  shift 2
  local end=\$((SECONDS + seconds))
  until "\$@"; do
    kill -0 \$pid 2>/dev/null || { echo "the program ended while waiting for \$what" >&2; return 1; }
    [ \$SECONDS -ge \$end ] && { echo "waited \${seconds}s for \$what" >&2; return 1; }
    sleep 0.05
  done
}
visible_window() { xdotool search --onlyvisible --name "\$1" >/dev/null 2>&1; }
# Fields of the last line of the focus log: 2 window title, 3 class, 6 text.
focus_field() { grep -a '^focus' "$work/focus.log" 2>/dev/null | tail -n1 | cut -f"\$1"; }
focus_window_is() { [ "\$(focus_field 2)" = "\$1" ]; }
focus_text_is() { [ "\$(focus_field 6)" = "\$1" ]; }
focus_class_is() { [ "\$(focus_field 3)" = "\$1" ]; }
title_is() { [ "\$(xdotool getwindowname "\$main" 2>/dev/null)" = "\$1" ]; }
focus_lines() { grep -ac '^focus' "$work/focus.log" 2>/dev/null; }
more_focus_lines() { [ "\$(focus_lines)" -gt "\$1" ]; }
# Presses a key once the program has handled the one before (it logs the focus after each).
key() {
  local lines
  lines=\$(focus_lines)
  xdotool key "\$1"
  wait_for "the key \$1 to be handled" 20 more_focus_lines "\$lines"
}
# The id of the visible window whose title matches, once there is one.
window_of() {
  wait_for "a window titled \$1" 30 visible_window "\$1" || return 1
  xdotool search --onlyvisible --name "\$1" | head -n1
}
result=1
for attempt in \$(seq 1 60); do
  sleep 0.5
  kill -0 \$pid 2>/dev/null || { echo "the program ended early"; break; }
  win=\$(xdotool search --onlyvisible --name '^Vexaplot' 2>/dev/null | head -n1)
  [ -n "\$win" ] || continue
  title=\$(xdotool getwindowname "\$win")
  import -window root "$work/screen.png" 2>/dev/null || continue
  if "$python" "$here/check_curve.py" "$work/screen.png" >"$work/check.txt"; then
    echo "title: \$title"
    cat "$work/check.txt"
    if [ "\$title" = "Vexaplot* - e2e-run.csv" ]; then result=0; else echo "unexpected title"; fi
    break
  fi
done
[ \$result -eq 0 ] || { echo "no curve seen:"; cat "$work/check.txt" "$work/vexaplot.log" 2>/dev/null; }
# The graph's context menu: right-click the graph and pick "Zoom All" (graph_menu_step.sh).
if [ \$result -eq 0 ]; then
  "$here/graph_menu_step.sh" "$work" || result=1
fi
# Cursors: two X and one Y by the graph's menu, one dragged; the readouts the page wrote
# (cursor_step.sh).
if [ \$result -eq 0 ]; then
  "$here/cursor_step.sh" "$work" || result=1
fi

# File > Open of a CSV file: Ctrl+O, the path typed into the dialog, Enter. The import dialog
# asks how to read it: its fields are cut at ":", which detection does not take (read whole,
# each line is one field without a number: no curve), so the separator is changed there (Alt+S, End for "Other:", Tab, ":"), and Enter opens the file as a
# data document of its own (the window title names it; a workspace would be titled
# "Vexaplot - ..."), beside the one already open, with a curve of its values.
if [ \$result -eq 0 ]; then
  result=1
  "$python" -c 'import math; print("probe:value"); [print("p%d:%.2f" % (i, 50 + 30 * math.sin(i / 20))) for i in range(400)]' >"$work/e2e-open.csv"
  main=\$(xdotool search --onlyvisible --name '^Vexaplot' 2>/dev/null | head -n1)
  xdotool windowfocus --sync "\$main" key ctrl+o
  if dialog=\$(window_of '^Open\$') && wait_for "the focus in the Open dialog" 20 focus_window_is Open; then
    xdotool windowfocus --sync "\$dialog" key ctrl+a
    xdotool windowfocus --sync "\$dialog" type --delay 20 "$work/e2e-open.csv"
    xdotool windowfocus --sync "\$dialog" key Return
    if import=\$(window_of '^Import e2e-open.csv\$') &&
      wait_for "the focus in the import dialog" 20 focus_window_is "Import e2e-open.csv"; then
      import -window root "$work/import-before.png" 2>/dev/null
      xdotool windowfocus --sync "\$import" key alt+s End Tab
      wait_for "the focus in the separator field" 20 focus_class_is QLineEdit &&
        xdotool windowfocus --sync "\$import" type --delay 20 ':' &&
        wait_for "the separator typed" 20 focus_text_is ':' &&
        import -window root "$work/import-after.png" 2>/dev/null &&
        xdotool windowfocus --sync "\$import" key Return
    fi
    wait_for "the opened file's title" 20 title_is "Vexaplot* - e2e-open.csv" && result=0
    echo "after File > Open: \$(xdotool getwindowname "\$main" 2>/dev/null)"
    if [ \$result -eq 0 ]; then
      result=1
      for attempt in \$(seq 1 200); do
        import -window root "$work/screen-open.png" 2>/dev/null
        if "$python" "$here/check_curve.py" "$work/screen-open.png" >"$work/check-open.txt"; then
          result=0
          break
        fi
        sleep 0.1
      done
      echo "the opened file's graph:"; cat "$work/check-open.txt"
    fi
    [ \$result -eq 0 ] || cat "$work/vexaplot.log"
  else
    echo "File > Open: no dialog"
  fi
fi

# File > Exit: the question about the changes answered with its default button, Save (Enter),
# the workspace named in the Save dialog; then the program ends by itself, with status 0.
if [ \$result -eq 0 ]; then
  result=1
  xdotool windowfocus --sync "\$main"
  key alt+f
  xdotool key x
  if question=\$(window_of '^Vexaplot\$'); then
    xdotool windowfocus --sync "\$question" key Return
    if save=\$(window_of '^Save As') && wait_for "the focus in the Save dialog" 20 focus_window_is "Save As"; then
      xdotool windowfocus --sync "\$save" key ctrl+a
      xdotool windowfocus --sync "\$save" type --delay 20 "$work/e2e-saved"
      xdotool windowfocus --sync "\$save" key Return
      end=\$((SECONDS + 30))
      while kill -0 \$pid 2>/dev/null && [ \$SECONDS -lt \$end ]; do sleep 0.05; done
      if kill -0 \$pid 2>/dev/null; then
        echo "File > Exit: the program did not end"
      else
        wait \$pid
        status=\$?
        pid=
        echo "File > Exit: the program ended with status \$status"
        if [ \$status -ne 0 ]; then
          cat "$work/vexaplot.log"
        elif ! grep -q 'e2e-open.csv' "$work/e2e-saved.gph" 2>/dev/null; then
          echo "File > Exit: the workspace saved on the way out does not hold the opened file"
        else
          result=0
        fi
      fi
    fi
  fi
fi

[ -n "\$pid" ] && kill \$pid 2>/dev/null && wait \$pid 2>/dev/null
exit \$result
EOS
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/run.sh"
