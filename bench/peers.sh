#!/usr/bin/env bash
# Our loader against the peer tools, in one run, as ratios: builds vexaplot-csv (Release), runs
# the shared peer benchmark (../shared/bench-peers/run_peers.sh beside the repository, or
# $PEERS) with vexaplot-csv added through its --extra file, then prints per input file our median
# wall time and every other tool's median divided by ours (above 1: we are that many times
# faster; floor-cat's ratio is below 1 and tells how far we are from reading the file alone).
#
#   bench/peers.sh [--small] [--runs N] [--data DIR] [--only REGEX] [--all] [--no-graph]
#
# --only picks the cases as run_peers.sh does ("tool file" matched by REGEX); by default our
# loader, the program from start to its first drawn graph (vexaplot-draw, on Qt's offscreen
# platform), cat, pandas' read (with and without the date format), gnuplot without drawing and
# KST writing a PNG. --all runs every peer case (about 50 minutes on 2 cores). --small uses the
# 1,000-line files: a check that every case runs, not a measure. The program is taken from
# $VEXAPLOT (default: build/app/vexaplot, built here when missing).
#
# After the table it prints the ratios the speed targets are stated in: per file each tool's
# median over vexaplot-csv's, KST's over vexaplot-draw's, vexaplot-draw's peak memory over
# vexaplot-csv's, and num_10M's time over num_1M's (10 for a load linear in the file size).
# Then, unless --small or --no-graph, the graph layer's own benchmark (bench/graph/run.sh:
# apply and first draw of 10 M rows against gnuplot drawing them, redraw at 10 M vs 1 M rows).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peers=${PEERS:-$(cd "$root/.." && pwd)/shared/bench-peers}
[ -f "$peers/run_peers.sh" ] || peers=/work/shared/bench-peers
data=${BENCHDATA:-/tmp/benchdata}
only='vexaplot-csv|vexaplot-draw|floor-cat|pandas-read|gnuplot-nodraw|kst2-png '
args=()
small=0
graph=1
while [ $# -gt 0 ]; do
  case $1 in
    --small) small=1; args+=(--small); shift ;;
    --runs) args+=(--runs "$2"); shift 2 ;;
    --data) data=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --all) only=; shift ;;
    --no-graph) graph=0; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -f "$peers/run_peers.sh" ] || { echo "no peer benchmark at $peers (set PEERS)" >&2; exit 2; }

"$root/tools/install-deps.sh" python3-pandas python3-matplotlib gnuplot-nox kst hyperfine time
build=$root/build-bench
"$root/tools/build.sh" "$build" -DVEXAPLOT_DATA_ONLY=ON -DVEXAPLOT_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
tool=$build/app/csv/vexaplot-csv
app=${VEXAPLOT:-$root/build/app/vexaplot}
[ -x "$app" ] || "$root/tools/build.sh" "$root/build" >/dev/null

mkdir -p "$data"
data=$(cd "$data" && pwd)
extra=$data/vexaplot-extra.txt
# The dates of the date-time files are written in the format run_peers.sh hands over.
echo "vexaplot-csv|*|$tool {file} --separator {sep} --date-format {datefmt}" > "$extra"
# The program opens the file as a user's File > Open does (settings detected from the file).
mkdir -p "$data/vexaplot-config"
echo "vexaplot-draw|*|env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$data/vexaplot-config" \
  "$app --quit-after-draw {file}" >> "$extra"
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
def find(tool, f):
    for r in rows:
        if r["tool"] == tool and r["file"] == f:
            return r
    return None
for f in files:
    ours = [median(r) for r in rows if r["file"] == f and r["tool"] == "vexaplot-csv"]
    if not ours or not ours[0]:
        continue
    print("%-14s vexaplot-csv %.3f s" % (f, ours[0]))
    for r in rows:
        t = median(r)
        if r["file"] == f and r["tool"] != "vexaplot-csv" and t:
            print("  %-20s %9.3f s  %8.2fx" % (r["tool"], t, t / ours[0]))
    draw, kst, csv_ = find("vexaplot-draw", f), find("kst2-png", f), find("vexaplot-csv", f)
    if draw and median(draw):
        if kst and median(kst):
            print("  kst2-png / vexaplot-draw (medians)       %8.2fx" % (median(kst) / median(draw)))
        try:
            print("  peak memory vexaplot-draw / vexaplot-csv %8.2fx (%s / %s MiB)" % (
                float(draw["peak RSS MiB"]) / float(csv_["peak RSS MiB"]),
                draw["peak RSS MiB"], csv_["peak RSS MiB"]))
        except (TypeError, ValueError, ZeroDivisionError):
            pass
big, small = find("vexaplot-csv", "num_10M"), find("vexaplot-csv", "num_1M")
if big and small and median(big) and median(small):
    print("linearity: vexaplot-csv num_10M / num_1M = %.2f (10 for linear)" %
          (median(big) / median(small)))
'

if [ "$small" = 0 ] && [ "$graph" = 1 ]; then
  echo
  echo "graph layer, same machine (bench/graph/run.sh):"
  BENCHDATA=$data "$root/bench/graph/run.sh"
fi
