#!/usr/bin/env bash
# The program following a file that grows: a writer appends lines at a steady rate to a large
# file while `vexaplot --follow` shows it; reports the time from a line's write to the draw that
# shows it (median, p99), the program's share of a core and its memory growth.
#   bench/follow/run.sh [--quick] [--lines N] [--rate LINES_PER_S] [--seconds S]
# Defaults: a 10 M-line file, 10 000 lines/s for 10 s; --quick: 200 000 lines for 3 s.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD:-$root/build}
lines=10000000 rate=10000 seconds=10
while [ $# -gt 0 ]; do
  case $1 in
    --quick) lines=200000 seconds=3 ;;
    --lines) lines=$2; shift ;;
    --rate) rate=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    *) echo "usage: $0 [--quick] [--lines N] [--rate N] [--seconds S]" >&2; exit 2 ;;
  esac
  shift
done
cmake --build "$build" --target vexaplot >/dev/null
exec /usr/bin/python3 "$root/bench/follow/follow_bench.py" "$build/app/vexaplot" "$lines" "$rate" "$seconds"
