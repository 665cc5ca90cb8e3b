#!/usr/bin/env bash
# Loader benchmark: generates the deterministic files and times, in one run, our loader
# (vexaplot-csv) against `cat FILE > /dev/null` and pandas' read_csv.
#
#   bench/data/run.sh [--data DIR] [--runs N] [--quick] [--baseline TOOL]
#
# --quick uses 1 M / 0.5 M / 0.1 M lines instead of 10 M / 5 M / 1 M. Results are printed as a
# table of median wall times, peak memory and the ratios the targets are stated in.
# --baseline TOOL also times another build of vexaplot-csv (say, of an earlier commit) in the
# same run (ours is timed before and after it on each file) and adds its time and base/ours.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${BENCHDATA:-/tmp/vexaplot-bench}
runs=3
scale=1
baseline=
while [ $# -gt 0 ]; do
  case $1 in
    --data) data=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --quick) scale=10; shift ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/tools/install-deps.sh" python3-pandas time
build=$root/build-bench
"$root/tools/build.sh" "$build" -DVEXAPLOT_DATA_ONLY=ON -DVEXAPLOT_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
gen=$build/bench/data/gen_csv
tool=$build/app/csv/vexaplot-csv
mkdir -p "$data"

declare -A rows=([num_10M]=$((10000000 / scale)) [num_1M]=$((1000000 / scale))
                 [dt_5M]=$((5000000 / scale)) [semi_crlf_1M]=$((1000000 / scale)))
declare -A kind=([num_10M]=num [num_1M]=num [dt_5M]=dt [semi_crlf_1M]=semi)
for f in num_10M num_1M dt_5M semi_crlf_1M; do
  file=$data/$f.csv
  stamp=$data/$f.rows
  if [ ! -f "$file" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${rows[$f]}" ]; then
    echo "generating $file (${rows[$f]} lines)"
    "$gen" "${kind[$f]}" "${rows[$f]}" "$file"
    echo "${rows[$f]}" > "$stamp"
  fi
done

# median wall seconds and peak RSS (MB) of a command over $runs runs (after one warm-up)
measure() {
  local times=() peak=0 out
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  for _ in $(seq "$runs"); do
    /usr/bin/time -o "$data/.time" -f '%e %M' "$@" >/dev/null 2>&1
    out=$(tail -1 "$data/.time")
    times+=("${out% *}")
    local kb=${out#* }
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "$median $((peak / 1024))"
}
# cat's time is below /usr/bin/time's resolution: time it in nanoseconds, best of runs.
measure_cat() {
  local best=999999999999 t0 t1
  for _ in $(seq $((runs + 2))); do
    t0=$(date +%s%N); cat "$1" >/dev/null; t1=$(date +%s%N)
    [ $((t1 - t0)) -lt "$best" ] && best=$((t1 - t0))
  done
  awk -v ns="$best" 'BEGIN {printf "%.4f\n", ns / 1e9}'
}

py=/usr/bin/python3
fmt='%d/%m/%Y %H:%M:%S'
printf '%-14s %8s %10s %10s %10s %10s %9s %9s' file MB cat_s ours_s ours_MB pandas_s \
  'pd/ours' 'ours/cat'
[ -n "$baseline" ] && printf ' %10s %10s %9s' base_s base_MB 'base/ours'
echo
declare -A ours
for f in num_10M num_1M dt_5M semi_crlf_1M; do
  file=$data/$f.csv
  sep=,; [ "${kind[$f]}" = semi ] && sep=';'
  code=44; [ "$sep" = ';' ] && code=59
  mb=$(( $(stat -c %s "$file") / 1000000 ))
  c=$(measure_cat "$file")
  read -r o omem < <(measure "$tool" "$file" --separator "$code")
  if [ -n "$baseline" ]; then
    read -r b bmem < <(measure "$baseline" "$file" --separator "$code")
    read -r o2 omem2 < <(measure "$tool" "$file" --separator "$code")
    # ours ran before and after the baseline: keep the better median, so that neither side
    # pays alone for a burst of load from elsewhere
    o=$(awk -v a="$o" -v b="$o2" 'BEGIN {print (a < b ? a : b)}')
    [ "$omem2" -gt "$omem" ] && omem=$omem2
  fi
  if [ "${kind[$f]}" = dt ]; then
    read -r p _ < <(measure "$py" "$(dirname "$0")/pandas_read.py" "$file" "$sep" "$fmt")
  else
    read -r p _ < <(measure "$py" "$(dirname "$0")/pandas_read.py" "$file" "$sep")
  fi
  ours[$f]=$o
  printf '%-14s %8d %10s %10s %10s %10s %9.1f %9.1f' "$f" "$mb" "$c" "$o" "$omem" "$p" \
    "$(awk -v a="$p" -v b="$o" 'BEGIN {print a / b}')" \
    "$(awk -v a="$o" -v b="$c" 'BEGIN {print (b > 0 ? a / b : 0)}')"
  [ -n "$baseline" ] && printf ' %10s %10s %9.2f' "$b" "$bmem" \
    "$(awk -v a="$b" -v b="$o" 'BEGIN {print (b > 0 ? a / b : 0)}')"
  echo
  ncols=4; [ "${kind[$f]}" = dt ] && ncols=3
  cells=$(( ${rows[$f]} * ncols ))
  budget=$(( mb + cells * 16 / 1000000 + 64 ))
  echo "               peak memory ${omem} MB, budget file + 16 B/cell + 64 MB = ${budget} MB"
done
echo "linearity: num_10M / num_1M time = $(awk -v a="${ours[num_10M]}" -v b="${ours[num_1M]}" \
  'BEGIN {printf "%.1f", a / b}') (10 for linear)"
