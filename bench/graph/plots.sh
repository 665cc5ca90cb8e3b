#!/usr/bin/env bash
# One graph page with many XY plots of one generated column, for several plot counts in one
# run: AddPlot, ApplyColumns and the first drawing, and each count's time over the first's
# beside the ratio of the counts (linear: the two agree).
# Usage: bench/graph/plots.sh [--rows N] [COUNT...]   (default: 1 000 000 rows; 100 400 800)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target plots_bench >/dev/null

QT_QPA_PLATFORM=offscreen "$build/bench/graph/plots_bench" "$@" 2>/dev/null
