#!/usr/bin/env bash
# Runs the real program under Xvfb: it opens a workspace given on the command line, loads its
# CSV file, and saves the workspace under a new name through the Save dialog, driven by keys.
# The saved file must equal the opened one (the extension ".gph" is added to the typed name).
# Usage: end_to_end_save.sh VEXAPLOT_BINARY WORK_DIR        (exit 77: skipped)
set -euo pipefail
binary=$1
work=$2

for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (Debian packages xvfb, xdotool)"
    exit 77
  fi
done

rm -rf "$work" && mkdir -p "$work/config" "$work/data"
{
  echo "time,level,flow"
  for i in $(seq 0 199); do echo "$i,$((i % 37)).5,$((200 - i))"; done
} >"$work/data/log1.csv"

# The workspace in the form the program writes: every axis with a fixed range, so that the
# loaded data change nothing that is saved.
tab=$'\t'
cat >"$work/run.gph" <<EOS
<?xml version="1.0" encoding="ISO-8859-1"?>
<Documents>
${tab}<Document File="./data/log1.csv" Separator="," DataTimeFormat="%d/%m/%Y %H:%M:%S">
${tab}${tab}<Graphs>
${tab}${tab}${tab}<Graph Name="Level &amp; flow" Type="0">
${tab}${tab}${tab}${tab}<Axes>
${tab}${tab}${tab}${tab}${tab}<Axis Name="XAxis" Format="" Log="0" Min="0.000000" Max="200.000000" Auto="0" Right="0"/>
${tab}${tab}${tab}${tab}${tab}<Axis Name="YAxis-1" Format="" Log="0" Min="-1.500000" Max="40.000000" Auto="0" Right="0"/>
${tab}${tab}${tab}${tab}${tab}<Axis Name="Flow" Format="" Log="0" Min="0.000000" Max="250.000000" Auto="0" Right="1"/>
${tab}${tab}${tab}${tab}</Axes>
${tab}${tab}${tab}${tab}<Plots>
${tab}${tab}${tab}${tab}${tab}<Plot Name="Level" Width="1" Color="0x0000FF" YAxis="YAxis-1" Data="1" XData="0" Point="0" PointColor="0x00FF00" BinWidth="0.010000" nBin="2048" Offset="0.000000" FillColor="0xFFFFFF" Start="0" End="-1" LineBaseColor="0x000000"/>
${tab}${tab}${tab}${tab}${tab}<Plot Name="Flow" Width="2" Color="0x008000" YAxis="Flow" Data="2" XData="-1" Point="9" PointColor="0x008000" BinWidth="0.010000" nBin="2048" Offset="0.000000" FillColor="0xFFFFFF" Start="10" End="150" LineBaseColor="0x000000"/>
${tab}${tab}${tab}${tab}</Plots>
${tab}${tab}${tab}</Graph>
${tab}${tab}</Graphs>
${tab}</Document>
</Documents>
EOS

cat >"$work/run.sh" <<EOS
#!/usr/bin/env bash
set -u
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb  # the real window on the X server, whatever the caller set
cd "$work"
"$binary" --focus-log "$work/focus.log" "$work/run.gph" >"$work/vexaplot.log" 2>&1 &
pid=\$!
# Waits until a visible window's title matches; prints its id.
wait_window() {
  for attempt in \$(seq 1 60); do
    if ! kill -0 \$pid 2>/dev/null; then
      echo "the program ended early; its output:" >&2
      cat "$work/vexaplot.log" >&2
      return 1
    fi
    win=\$(xdotool search --onlyvisible --name "\$1" 2>/dev/null | head -n1)
    [ -n "\$win" ] && { echo "\$win"; return 0; }
    sleep 0.5
  done
  echo "no window titled \$1" >&2
  return 1
}
finish() { kill \$pid 2>/dev/null; wait \$pid 2>/dev/null; exit \$1; }
# The title names the workspace, then the document once its data have arrived.
main=\$(wait_window '^Vexaplot - run.gph - log1.csv\$') || finish 1
xdotool windowfocus --sync "\$main" key ctrl+s
dialog=\$(wait_window '^Save As') || finish 1
# Keys go to the dialog once it has the focus (the program logs where the focus is).
focused=
for attempt in \$(seq 1 400); do
  [ "\$(grep -a '^focus' "$work/focus.log" 2>/dev/null | tail -n1 | cut -f2)" = "Save As" ] &&
    { focused=1; break; }
  sleep 0.05
done
[ -n "\$focused" ] || { echo "the Save dialog never had the focus"; finish 1; }
xdotool windowfocus --sync "\$dialog" key ctrl+a
xdotool windowfocus --sync "\$dialog" type --delay 50 "saved"
xdotool windowfocus --sync "\$dialog" key Return
wait_window '^Vexaplot - saved.gph' >/dev/null || finish 1
if cmp "$work/run.gph" "$work/saved.gph"; then
  echo "saved.gph equals run.gph"
  finish 0
fi
diff "$work/run.gph" "$work/saved.gph"
finish 1
EOS
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/run.sh"
