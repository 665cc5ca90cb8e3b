#!/usr/bin/env bash
# Our loader against the peer tools, in one run, as ratios: builds vexaplot-csv (Release), runs
# the shared peer benchmark (../shared/bench-peers/run_peers.sh beside the repository, or
# $PEERS) with vexaplot-csv added through its --extra file, then prints per input file our median
# wall time and every other tool's median divided by ours (above 1: we are that many times
# faster; floor-cat's ratio is below 1 and tells how far we are from reading the file alone).
#
#   bench/peers.sh [--small] [--runs N] [--data DIR] [--only REGEX] [--all]
#
# --only picks the cases as run_peers.sh does ("tool file" matched by REGEX); by default our
# loader, cat, pandas' read (with and without the date format), gnuplot without drawing and KST
# writing a PNG. --all runs every peer case (about 50 minutes on 2 cores). --small uses the
# 1,000-line files: a check that every case runs, not a measure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS:-$(cd "$root/.." && pwd)/shared/bench-peers}
[ -f "$peers/run_peers.sh" ] || peers=/work/shared/bench-peers
data=${BENCHDATA:-/tmp/benchdata}
only='vexaplot-csv|floor-cat|pandas-read|gnuplot-nodraw|kst2-png '
args=()
small=0
while [ $# -gt 0 ]; do
  case $1 in
    --small) small=1; args+=(--small); shift ;;
    --runs) args+=(--runs "$2"); shift 2 ;;
    --data) data=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --all) only=; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -f "$peers/run_peers.sh" ] || { echo "no peer benchmark at $peers (set PEERS)" >&2; exit 2; }

"$root/tools/install-deps.sh" python3-pandas python3-matplotlib gnuplot-nox kst hyperfine time
build=$root/build-bench
"$root/tools/build.sh" "$build" -DVEXAPLOT_DATA_ONLY=ON -DVEXAPLOT_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
tool=$build/app/csv/vexaplot-csv

mkdir -p "$data"
data=$(cd "$data" && pwd)
extra=$data/vexaplot-extra.txt
# The dates of the date-time files are written in the format run_peers.sh hands over.
echo "vexaplot-csv|*|$tool {file} --separator {sep} --date-format {datefmt}" > "$extra"
[ -n "$only" ] && args+=(--only "$only")
bash "$peers/run_peers.sh" --data "$data" --extra "$extra" "${args[@]}"

results=$data/results
[ "$small" = 1 ] && results=$data/results_small
echo
echo "ratios, same run: each tool's median wall time / vexaplot-csv's"
python3 "$peers/table.py" "$results" --csv | python3 -c '
import csv, sys
rows = list(csv.DictReader(sys.stdin))
def median(r):
    try:
        return float(r["wall median s"])
    except ValueError:
        return None
files = []
for r in rows:
    if r["file"] not in files:
        files.append(r["file"])
for f in files:
    ours = [median(r) for r in rows if r["file"] == f and r["tool"] == "vexaplot-csv"]
    if not ours or not ours[0]:
        continue
    print("%-14s vexaplot-csv %.3f s" % (f, ours[0]))
    for r in rows:
        t = median(r)
        if r["file"] == f and r["tool"] != "vexaplot-csv" and t:
            print("  %-20s %9.3f s  %8.2fx" % (r["tool"], t, t / ours[0]))
'
