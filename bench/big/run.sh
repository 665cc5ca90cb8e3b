#!/usr/bin/env bash
# Big files: 1 M, 100 M and 300 M lines of four numbers (33 MB, 3.3 GB, 10 GB), generated into
# $BENCHDATA (default /tmp/vexaplot-big; never into the repository) and reused when present.
# Per file: the load, the first drawn graph (three plots), a pan redraw, a zoom into 1 000 rows,
# the peak memory and the bytes per value at the peak (bench/big/BigBench.cpp); then the ratios
# the goals are stated in: time per line against the 1 M file (1.0 for a time linear in size),
# the pan redraw against the 1 M file, the peak against 8 bytes per value.
#
#   bench/big/run.sh [--sizes "1000000 100000000 300000000"] [--keep]
#
# The files take 13.3 GB of disk and the 300 M file about 10.5 GB of memory while it is shown;
# without --keep they are deleted at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${BENCHDATA:-/tmp/vexaplot-big}
sizes="1000000 100000000 300000000"
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target big_bench gen_csv >/dev/null
mkdir -p "$data"

declare -A out
for n in $sizes; do
  file=$data/num_$n.csv
  if [ ! -s "$file" ]; then
    echo "writing $file" >&2
    "$build/bench/data/gen_csv" num "$n" "$file.tmp"
    mv "$file.tmp" "$file"
  fi
  sync
  echo "== $n lines ($(stat -c %s "$file") bytes)"
  out[$n]=$(QT_QPA_PLATFORM=offscreen "$build/bench/big/big_bench" "$file" 2>/dev/null)
  echo "${out[$n]}"
done

get() { echo "${out[$1]}" | awk -v k="$2" '$1 == k { print $2 }'; }
first=$(echo "$sizes" | awk '{ print $1 }')
echo "== ratios against $first lines"
for n in $sizes; do
  awk -v n="$n" -v f="$first" -v ln="$(get "$n" load_ms)" -v lf="$(get "$first" load_ms)" \
      -v dn="$(get "$n" apply_draw_ms)" -v df="$(get "$first" apply_draw_ms)" \
      -v pn="$(get "$n" pan_ms)" -v pf="$(get "$first" pan_ms)" \
      -v pk="$(get "$n" peak_bytes)" -v b="$(get "$n" base_peak_bytes)" -v v="$(get "$n" values)" 'BEGIN {
    printf "%s: load per line %.2f, first graph per line %.2f, pan redraw %.2f, peak over 8 bytes per value %.2f\n",
      n, (ln / n) / (lf / f), (dn / n) / (df / f), pn / pf, (pk - b) / (8 * v)
  }'
done
[ "$keep" = 1 ] || for n in $sizes; do rm -f "$data/num_$n.csv"; done
