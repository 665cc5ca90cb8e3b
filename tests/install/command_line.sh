#!/usr/bin/env bash
# The command lines of both programs: --help lists every option on a line of its own with what it
# does, --version prints the version, a wrong command line is told on stderr with status 2, and
# the options kept for test runs still work.
# Usage: command_line.sh VEXAPLOT VEXAPLOT_CSV WORK_DIR VERSION SAMPLE_CSV
set -uo pipefail
vexaplot=$1
csvtool=$2
work=$3
version=$4
sample=$5

rm -rf "$work" && mkdir -p "$work/config"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME PROGRAM ARGS...: the status in $status, the output in $work/NAME.out and .err.
run() {
  local name=$1
  shift
  timeout 60 "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
}

# Every option on one line: its names, then at least two spaces and what it does.
expect_option_lines() {
  local name=$1
  shift
  for option in "$@"; do
    local lines
    lines=$(grep -cE -- "^ +(-[a-z], )?$option( [A-Z<][^ ]*)? {2,}[A-Za-z]" "$work/$name.out")
    [ "$lines" = 1 ] || fail "$name: '$option' is on $lines described lines"
  done
}

# Help and version.
run vexaplot-help "$vexaplot" --help
[ $status = 0 ] || fail "vexaplot --help: status $status"
expect_option_lines vexaplot-help --help --help-all --version
grep -q -- "--quit-after-draw\|--readout-log" "$work/vexaplot-help.out" &&
  fail "vexaplot --help shows the options for test runs"

run csv-help "$csvtool" --help
[ $status = 0 ] || fail "vexaplot-csv --help: status $status"
expect_option_lines csv-help --separator --date-format --dump --help --version

run vexaplot-version "$vexaplot" --version
[ $status = 0 ] && [ "$(cat "$work/vexaplot-version.out")" = "Vexaplot $version" ] ||
  fail "vexaplot --version: status $status, '$(cat "$work/vexaplot-version.out")'"
# In a terminal without a display too.
for option in --help --version; do
  run vexaplot-no-display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$vexaplot" $option
  [ $status = 0 ] && grep -q "Vexaplot\|--version" "$work/vexaplot-no-display.out" ||
    fail "vexaplot $option without a display: status $status
$(cat "$work/vexaplot-no-display.err")"
done
run csv-version "$csvtool" --version
[ $status = 0 ] && [ "$(cat "$work/csv-version.out")" = "vexaplot-csv $version" ] ||
  fail "vexaplot-csv --version: status $status, '$(cat "$work/csv-version.out")'"

# Wrong command lines: status 2, a message naming the fault, nothing started.
while IFS='|' read -r name expected args; do
  program=$vexaplot
  [[ $name == csv-* ]] && program=$csvtool
  # shellcheck disable=SC2086
  run "$name" "$program" $args
  [ $status = 2 ] || fail "$name ($args): status $status, expected 2"
  grep -qi -- "$expected" "$work/$name.err" || fail "$name: stderr lacks '$expected':
$(cat "$work/$name.err")"
  grep -q -- "--help" "$work/$name.err" || fail "$name: stderr does not point to --help"
done <<EOT
vexaplot-unknown|unknown option 'bogus'|--bogus $sample
vexaplot-unknown-short|unknown option 'z'|-z
vexaplot-no-value|missing value after '--readout-log'|--readout-log
vexaplot-two-exports|--export is given more than once|--export $work/a --export $work/b $sample
vexaplot-two-sizes|--size is given more than once|--export $work/a --size 10x10 --size 20x20 $sample
csv-unknown|unknown option --bogus|--bogus $sample
csv-no-value|missing value after --separator|$sample --separator
csv-bad-separator|not a separator: 300|$sample --separator 300
csv-two-files|one file at a time|$sample $sample
csv-no-file|no file given|--dump
EOT

# Without a display too: the wrong command line is told, not the missing window system.
for args in "--bogus $sample" "-z" "--readout-log"; do
  # shellcheck disable=SC2086
  run vexaplot-wrong-no-display env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$vexaplot" $args
  [ $status = 2 ] && grep -q -- "--help" "$work/vexaplot-wrong-no-display.err" ||
    fail "vexaplot $args without a display: status $status, expected 2
$(cat "$work/vexaplot-wrong-no-display.err")"
done

# The options for test runs: the program draws the file, logs and ends by itself.
run vexaplot-test-options "$vexaplot" --quit-after-draw --readout-log "$work/readouts.log" "$sample"
[ $status = 0 ] || fail "vexaplot --quit-after-draw --readout-log: status $status
$(cat "$work/vexaplot-test-options.err")"
[ -f "$work/readouts.log" ] || fail "--readout-log did not open its file"
run csv-read "$csvtool" --separator comma --dump "$sample"
[ $status = 0 ] && [ -s "$work/csv-read.out" ] || fail "vexaplot-csv FILE: status $status"

[ $failures = 0 ] || exit 1
echo "both command lines checked"
