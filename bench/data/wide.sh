#!/usr/bin/env bash
# Peak memory and time of vexaplot-csv on hostile files: very wide lines, a line of separators,
# a quote that is never closed. Each file is generated outside the repository.
#
#   bench/data/wide.sh [--data DIR] [--baseline TOOL]
#
# Prints per file the peak resident memory (MB), the wall time and the tool's error line, for
# our build and, with --baseline, for another build of vexaplot-csv (say, of an earlier commit).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
data=${BENCHDATA:-/tmp/vexaplot-bench}
baseline=
while [ $# -gt 0 ]; do
  case $1 in
    --data) data=$2; shift 2 ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

"$root/tools/install-deps.sh" time
build=$root/build-bench
"$root/tools/build.sh" "$build" -DVEXAPLOT_DATA_ONLY=ON -DVEXAPLOT_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
tool=$build/app/csv/vexaplot-csv
mkdir -p "$data"

make_file() {  # name, then the command that writes it to stdout
  local file=$data/$1.csv
  shift
  [ -f "$file" ] || { echo "generating $file" >&2; "$@" > "$file"; }
}
cols() { seq 0 $(($1 - 1)) | paste -sd, -; }
make_file wide_1M_x2 bash -c "$(declare -f cols); cols 1000000; cols 1000000"
make_file wide_100k_x2 bash -c "$(declare -f cols); cols 100000; cols 100000"
make_file wide_100k_x100 bash -c "$(declare -f cols); for i in \$(seq 100); do cols 100000; done"
make_file commas_10MB bash -c "head -c 10000000 /dev/zero | tr '\\0' ','"
make_file line_100MB bash -c "yes 123 | head -n 25000000 | paste -sd, -"
make_file open_quote_100MB bash -c "printf 't,v\\n1,2\\n3,\"4\\n'; seq 1 10000000 | awk '{print \$1 \",\" 2 * \$1}'"

# peak MB, seconds and the first error line of one run
run() {
  local out
  /usr/bin/time -o "$data/.time" -f '%M %e' "$@" >/dev/null 2>"$data/.err" || true
  out=$(tail -1 "$data/.time")
  printf '%8d %8s  %s' "$((${out% *} / 1024))" "${out#* }" "$(grep -m1 ERROR "$data/.err" | cut -c1-60)"
}

printf '%-18s %8s %8s  %s\n' file MB s error
for f in wide_1M_x2 wide_100k_x2 wide_100k_x100 commas_10MB line_100MB open_quote_100MB; do
  args=("$data/$f.csv")
  [ "$f" = open_quote_100MB ] && args+=(--quote dq)
  printf '%-18s %s\n' "$f" "$(run "$tool" "${args[@]}")"
  [ -n "$baseline" ] && printf '%-18s %s\n' "  baseline" "$(run "$baseline" "${args[@]}")"
done
