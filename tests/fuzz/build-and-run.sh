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
# Separators inside the words inf and nan (byte 0 the separator, byte 1 the options).
printf 'n\x00-infn5n7\n1n-nann2\n' > "$out/corpus/seed3"
printf '\x0a\x02-infinityy3\n-nana7\n' > "$out/corpus/seed4"
# Date formats of their own (options bit 4: the first line is the format): long, repeated
# repetitions, intervals, back references.
printf ',\x04((a{1,100}){1,100}){1,100}\n1,2\n' > "$out/corpus/seed5"
{ printf ';\x04'; head -c 2000 /dev/zero | tr '\0' '%%'; printf 'd\n12;3\n'; } > "$out/corpus/seed6"
printf ',\x04(%%d/)+%%Y\\1\n12/03/2018,1\n' > "$out/corpus/seed7"
printf ',\x05%%Y-%%m-%%dT%%H:%%M\n2018-03-12T10:20,1\n' > "$out/corpus/seed9"
{ printf ',\x05%%d/%%m/%%Y\n'; head -c 3000 /dev/zero | tr '\0' '1'; printf '/03/2018,4\n'; } \
  > "$out/corpus/seed8"
clang++-14 -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/data" "$root/tests/fuzz/CsvFuzzer.cpp" "$root"/data/*.cpp \
  $(pkg-config --cflags --libs muparser fftw3) -o "$out/csv_fuzzer"
"$out/csv_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$out/corpus" \
  2>&1 | tail -n 5
