#!/usr/bin/env bash
# Derived columns over 10 M rows of three columns: our expressions (a window of three columns,
# a derivative) beside plain C++ loops computing the same, and beside pandas and numpy on the
# same values, in one run; then the ratios.
#
#   bench/derived/run.sh [--rows N] [--repeats N]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rows=10000000
repeats=5
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target derived_bench >/dev/null
work=${BENCHDATA:-/tmp}/vexaplot-derived
mkdir -p "$work"
values=$work/values-$rows.f64
if [ ! -s "$values" ]; then
  /usr/bin/python3 - "$values" "$rows" <<'PY'
import sys
import numpy as np
n = int(sys.argv[2])
rng = np.random.default_rng(1)
t = np.cumsum(rng.uniform(0.5, 1.5, n))
a = np.sin(t / 100.0) + rng.normal(0, 0.1, n)
b = rng.normal(20.0, 2.0, n)
np.concatenate([t, a, b]).astype(np.float64).tofile(sys.argv[1])
PY
fi
echo "== derived columns over $rows rows of three columns; $(nproc) cores"
"$build/bench/derived/derived_bench" "$values" "$rows" "$repeats" "$work/ours-" | tee "$work/ours.txt"
/usr/bin/python3 "$root/bench/derived/peers.py" "$values" "$rows" "$repeats" "$work/ours-" | tee "$work/peers.txt"
get() { sed -n "s/^$1 //p" "$2"; }
awk -v oa="$(get OURS_AVG "$work/ours.txt")" -v pa="$(get PEERS_AVG "$work/peers.txt")" \
    -v od="$(get OURS_DERIV "$work/ours.txt")" -v pd="$(get PEERS_DERIV "$work/peers.txt")" \
  'BEGIN { printf "pandas rolling mean / ours = %.2f; numpy.gradient / ours = %.2f\n", pa / oa, pd / od }'
