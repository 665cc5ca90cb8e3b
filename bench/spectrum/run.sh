#!/usr/bin/env bash
# A Welch power density of 2^24 samples (segments of 2^20, half overlapping, Hann window, each
# segment's mean taken off) by our spectrum code (FFTW) and by scipy.signal.welch, on the same
# values, in one run; then the median times and how far the two results lie apart.
#
#   bench/spectrum/run.sh [--repeats N]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
repeats=5
while [ $# -gt 0 ]; do
  case $1 in
    --repeats) repeats=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target spectrum_bench >/dev/null
work=${BENCHDATA:-/tmp}/vexaplot-spectrum
mkdir -p "$work"
values=$work/values.f64
rate=1000
segment=$((1 << 20))
if [ ! -s "$values" ]; then
  /usr/bin/python3 - "$values" <<'PY'
import sys
import numpy as np
n = 1 << 24
t = np.arange(n) / 1000.0
rng = np.random.default_rng(1)
x = 2.0 * np.sin(2 * np.pi * 50.0 * t) + 0.5 * np.sin(2 * np.pi * 123.4 * t) + rng.normal(0, 1, n) + 3.0
x.astype(np.float64).tofile(sys.argv[1])
PY
fi
echo "== Welch, 2^24 values, segments of 2^20 half overlapping, Hann; $(nproc) cores"
"$build/bench/spectrum/spectrum_bench" "$values" $rate $segment "$repeats" "$work/ours.f64" | tee "$work/ours.txt"
/usr/bin/python3 "$root/bench/spectrum/welch.py" "$values" $rate $segment "$repeats" "$work/ours.f64" | tee "$work/scipy.txt"
ours=$(sed -n 's/.*median \([0-9.]*\) s.*/\1/p' "$work/ours.txt")
theirs=$(sed -n 's/^MEDIAN_RATIO //p' "$work/scipy.txt")
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "scipy median / ours median = %.2f\n", b / a }'
