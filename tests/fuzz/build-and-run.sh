#!/usr/bin/env bash
# Builds the CSV fuzzer with clang's libFuzzer, ASan and UBSan, and runs it for a while.
# Usage: tests/fuzz/build-and-run.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
out=$root/build-fuzz
mkdir -p "$out/corpus"
printf 'a,b\n1,2\n' > "$out/corpus/seed1"
printf ',\x01t;v\r\n01/02/2018 10:00:00;4.5e3\n\n0x1F;-inf\n' > "$out/corpus/seed2"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/data" "$root/tests/fuzz/CsvFuzzer.cpp" "$root"/data/*.cpp -o "$out/csv_fuzzer"
"$out/csv_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$out/corpus" \
  2>&1 | tail -n 5
