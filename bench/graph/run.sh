#!/usr/bin/env bash
# Graph layer speed against gnuplot, measured side by side in one run.
# Usage: bench/graph/run.sh [FILE]   (FILE: one number per line; default: a generated
# 10 000 000-line file in $BENCHDATA or /tmp/benchdata, reused when present)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}
data=${BENCHDATA:-/tmp/benchdata}
mkdir -p "$data"

file=${1:-$data/graph_10M.txt}
if [ ! -s "$file" ]; then
  echo "writing $file (10 000 000 lines)"
  awk 'BEGIN { for (i = 0; i < 10000000; i++)
                 printf "%.6f\n", sin(i * 0.0007) * 100 + (i * 7919 % 1000) / 100 }' >"$file.tmp"
  mv "$file.tmp" "$file"
fi

if ! command -v gnuplot >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y --no-install-recommends gnuplot-nox
fi

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target graph_bench >/dev/null

ours=$(QT_QPA_PLATFORM=offscreen "$build/bench/graph/graph_bench" "$file" 2>/dev/null)
echo "$ours"

# gnuplot's wall time and processor time (user + system, from bash's times).
TIMEFORMAT='%R %U %S'
g=$( { time gnuplot -e "set terminal png size 640,480; set output '$data/graph_gnuplot.png';
                        plot '$file' using 0:1 with lines notitle" ; } 2>&1 | tail -1)
read -r gw gu gs <<<"$g"
echo "gnuplot_png_ms $(awk -v w="$gw" 'BEGIN { printf "%.0f", w * 1000 }')"
echo "gnuplot_png_cpu_ms $(awk -v u="$gu" -v s="$gs" 'BEGIN { printf "%.0f", (u + s) * 1000 }')"
get() { echo "$ours" | awk -v k="$1" '$1 == k { print $2 }'; }
awk -v gw="$gw" -v gu="$gu" -v gs="$gs" -v a="$(get apply_draw_ms)" \
    -v ac="$(get apply_draw_cpu_ms)" -v r="$(get read_ms)" 'BEGIN {
  printf "ratio_gnuplot_to_apply_draw %.1f (wall), %.1f (processor time)\n", gw * 1000 / a, (gu + gs) * 1000 / ac
  printf "ratio_gnuplot_to_read_apply_draw %.1f (wall)\n", gw * 1000 / (a + r) }'
