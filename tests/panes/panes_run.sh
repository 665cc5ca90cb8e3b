#!/usr/bin/env bash
# The run of panes_end_to_end.sh on its X display: drives the program by keys and mouse only,
# from File > New to a saved workspace, then opens that workspace in a fresh program and saves it
# again. The program writes where the keyboard focus is after each key and click (--focus-log);
# every step waits for the state it needs in that log or in a window title, never for a fixed time.
# Usage: panes_run.sh VEXAPLOT_BINARY WORK_DIR CSV_FILE        (exit 0 when every step worked)
set -u
binary=$1
work=$2
csv=$3
shots="$work/shots"
log="$work/focus.log"
export XDG_CONFIG_HOME="$work/config"
export QT_QPA_PLATFORM=xcb # the real window on the X server, whatever the caller set
pid=
shot_number=0

finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  exit "$1"
}
fail() {
  echo "FAILED: $*"
  echo "last focus: $(last_focus)"
  shot failure
  finish 1
}
shot() {
  shot_number=$((shot_number + 1))
  import -window root "$shots/$(printf %02d $shot_number)-$1.png" 2>/dev/null
}
focus_lines() {
  local n
  n=$(grep -ac '^focus' "$log" 2>/dev/null)
  echo "${n:-0}"
}
last_focus() { grep -a '^focus' "$log" 2>/dev/null | tail -n1; }
# Fields of the last focus line: 2 window title, 3 class, 4 object name, 5 rectangle, 6 text.
focus_field() { last_focus | cut -f"$1"; }

# Waits until a test (a command run again and again) succeeds; fails the run after $2 seconds.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && fail "the program ended while waiting for $what"
    [ $SECONDS -ge $end ] && fail "waited ${seconds}s for $what"
    sleep 0.05
  done
}
new_focus_line() { [ "$(focus_lines)" -gt "$1" ]; }
focus_is() { [ "$(focus_field 3 | sed 's/^vexaplot:://')" = "$1" ]; }
focus_text_is() { [ "$(focus_field 6)" = "$1" ]; }
title_is() { [ "$(xdotool getwindowname "$main" 2>/dev/null)" = "$1" ]; }
visible_window() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
no_window() { ! visible_window "$1"; }
focus_window_is() { [ "$(focus_field 2)" = "$1" ]; }
title_starts() { xdotool getwindowname "$main" 2>/dev/null | grep -q "^$1"; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# Presses the keys one by one, each once the program has handled the one before.
key() {
  local k n
  for k in "$@"; do
    n=$(focus_lines)
    xdotool key "$k"
    wait_for "the key $k to be handled" 20 new_focus_line "$n"
  done
}
# Presses F6 until the keyboard focus is on a widget of the class.
pane_to() {
  # F6 goes round the document window and the panes; Tab moves inside each of them.
  local i
  for i in $(seq 1 8); do
    focus_is "$1" && return 0
    key F6
  done
  fail "F6 never reached a $1"
}
# Selects, in the tree or the grid that has the focus, the first row from the top whose text
# (tree) or name (grid) is the first argument, then from there on the first whose text is the
# second one, and so on.
select_row() {
  local want i
  key Home
  for want in "$@"; do
    for i in $(seq 1 60); do
      case "$(focus_field 6)" in "$want" | "$want="*) break ;; esac
      local before
      before=$(focus_field 6)
      key Down
      [ "$(focus_field 6)" = "$before" ] && fail "no row \"$want\" (the last row is \"$before\")"
    done
  done
}
# In the open choice editor, moves to the choice with this label (the focus text is the current
# text followed by "|" and the items).
pick() {
  local i
  for direction in Down Up; do
    for i in $(seq 1 30); do
      [ "$(focus_field 6 | cut -d'|' -f1)" = "$1" ] && return 0
      local before
      before=$(focus_field 6 | cut -d'|' -f1)
      key "$direction"
      [ "$(focus_field 6 | cut -d'|' -f1)" = "$before" ] && break
    done
  done
  [ "$(focus_field 6 | cut -d'|' -f1)" = "$1" ] || fail "no choice \"$1\" in $(focus_field 6)"
}
# Clicks the middle of the last logged tool button whose tool tip is the argument.
click_button() {
  local rect x y w h n
  rect=$(grep -a "^button	$1	" "$log" | tail -n1 | cut -f4)
  [ -n "$rect" ] || fail "no button \"$1\" in the log"
  IFS=, read -r x y w h <<<"$rect"
  n=$(focus_lines)
  xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 1
  wait_for "the click on \"$1\" to be handled" 20 new_focus_line "$n"
}
# Edits the grid row named $1: F2 opens its editor.
edit_row() {
  select_row "$@"
  key F2
  focus_is CPropertyGridView && fail "F2 opened no editor on \"$*\""
}
# Commits the open editor with Enter and checks the row shows the value.
commit_shows() {
  key Return
  wait_for "the grid to show $1" 10 focus_text_is "$1"
}
# Types into the file dialog titled $1 and presses Enter.
dialog_type() {
  local dialog
  wait_for "the dialog \"$1\"" 30 visible_window "^$1\$"
  dialog=$(xdotool search --onlyvisible --name "^$1\$" | head -n1)
  wait_for "the focus in the dialog \"$1\"" 20 focus_window_is "$1"
  xdotool windowfocus --sync "$dialog"
  key ctrl+a
  xdotool type --delay 20 "$2"
  shot "$3"
  key Return
  wait_for "the dialog \"$1\" to close" 30 no_window "^$1\$"
  # With no window manager on the display, nobody gives the main window the input focus back.
  xdotool windowfocus --sync "$main"
  wait_for "the focus back in the main window" 20 eval '[ -n "$(focus_field 3)" ]'
}

# Start: an empty main window.
rm -f "$log"
"$binary" --focus-log "$log" >"$work/vexaplot.log" 2>&1 &
pid=$!
wait_for "the main window" 30 visible_window '^Vexaplot'
main=$(xdotool search --onlyvisible --name '^Vexaplot' | head -n1)
xdotool windowfocus --sync "$main"
wait_for "the focus log" 20 new_focus_line 0
shot start

# File > New: the menu by its key, then its item.
key alt+f n
wait_for "the new document" 20 title_is "Vexaplot* - empty"
# The tree: the document node.
pane_to CViewTree
select_row empty
shot new-document

# The "File" item: its editor, then its browse button, Qt's file dialog, the path typed.
pane_to CPropertyGridView
edit_row Document File
focus_is CFileEditor || fail "the File item opened no file editor"
click_button "..."
dialog_type Open "$csv" file-dialog
doc=$(basename "$csv") # the document's node and window are named after the file
wait_for "the file to be loaded" 30 title_is "Vexaplot* - $doc"
wait_for "the grid to show the file" 10 focus_text_is "File=$csv"

# Separator and date format, then the reload button loads the file with them.
edit_row Document Separator
xdotool type ";"
commit_shows "Separator=;"
edit_row Document "Date Time Format"
xdotool type --delay 20 '%d.%m.%y,%H:%M:%S'
commit_shows "Date Time Format=%d.%m.%y,%H:%M:%S"
shot document-settings
edit_row Document File
click_button "Reload"
key Escape
echo "document: file picked by the browse button, separator, date format, reloaded"

# The plot of the first graph: a "Data" column and "X Data" column 0.
columns_of_plot() {
  # $1: the graph node; leaves the "Data" editor open with the document's columns in it
  pane_to CViewTree
  select_row "$doc" "$1" Plots
  key Down
  pane_to CPropertyGridView
  edit_row Plot Data
}
loaded_columns() {
  columns_of_plot Graph-1
  case "$(focus_field 6)" in *"|date,time|"*) return 0 ;; esac
  key Escape
  return 1
}
wait_for "the reload with the new separator" 30 loaded_columns
echo "columns: $(focus_field 6 | cut -d'|' -f2-)"
pick "T/°C"
commit_shows "Data=T/°C"
edit_row Plot "X Data"
pick "date,time"
commit_shows "X Data=date,time"
shot first-plot

# A second graph, made a histogram of another column.
pane_to CViewTree
select_row "$doc"
click_button "Add Graph"
select_row "$doc" Graph-2
pane_to CPropertyGridView
edit_row Graph Type
pick Histogram
commit_shows "Type=Histogram"
columns_of_plot Graph-2
pick "RH/%"
commit_shows "Data=RH/%"
shot histogram

# A Y axis on the right of the first graph, and its plot moved onto it.
pane_to CViewTree
select_row "$doc" Graph-1 Axes
click_button "Add Axis"
select_row "$doc" Graph-1 Axes YAxis-1
key Down
axis=$(focus_field 6)
[ "$axis" != Plots ] || fail "Add Axis added no axis"
pane_to CPropertyGridView
edit_row Axis "Axis Right"
pick True
commit_shows "Axis Right=True"
pane_to CViewTree
select_row "$doc" Graph-1 Plots
key Down
pane_to CPropertyGridView
edit_row Plot "Y Axis"
pick "$axis"
commit_shows "Y Axis=$axis"
shot right-axis
echo "graphs: Graph-2 a histogram of RH/%; axis $axis on the right carries the plot of Graph-1"

# File > Save, the path typed into the dialog.
xdotool windowfocus --sync "$main"
key alt+f s
dialog_type "Save As" "$work/saved.gph" save-dialog
wait_for "the saved workspace's title, without a change mark" 20 title_starts "Vexaplot - saved.gph - "
shot saved
kill "$pid" && wait "$pid" 2>/dev/null
pid=

# A fresh program opens the saved workspace and saves it again under another name.
"$binary" --focus-log "$log" "$work/saved.gph" >"$work/vexaplot-reopen.log" 2>&1 &
pid=$!
wait_for "the reopened workspace" 30 visible_window "^Vexaplot - saved.gph - $(basename "$csv")\$"
main=$(xdotool search --onlyvisible --name '^Vexaplot - saved.gph' | head -n1)
xdotool windowfocus --sync "$main"
shot reopened
key alt+f s
dialog_type "Save As" "$work/resaved.gph" resave-dialog
wait_for "the resaved workspace's title" 20 title_starts "Vexaplot - resaved.gph - "
echo "reopened saved.gph in a fresh program and saved it as resaved.gph"

# Nothing changed since the save: File > Exit ends the program without a question.
key alt+f
xdotool key x
wait_for "the program to end on Exit" 20 program_ended
pid=
echo "File > Exit after the save ended the program without asking"
finish 0
