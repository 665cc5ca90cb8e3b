#!/usr/bin/env python3
"""Writes the numeric start-up benchmark file: header "time,ch1,ch2,ch3", comma, LF, values
like 0.001065,4.4,1.09355e-3,2300 (fixed decimals, short signed decimals, exponent form,
integers). Integer arithmetic only, so the bytes are the same on every machine.
Usage: gen_numeric.py OUT ROWS"""
import math
import sys

out, rows = sys.argv[1], int(sys.argv[2])
SINE = [int(1000 * math.sin(i * 6.283185307179586 / 1024)) for i in range(1024)]


def lines(start, stop):
    for i in range(start, stop):
        h = (i * 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        h ^= h >> 31
        noise = h % 200 - 100
        s = SINE[i % 1024] + noise // 4
        ch1 = f"{'-' if s < 0 else ''}{abs(s) // 100}.{abs(s) // 10 % 10}"
        m = 100000 + (h >> 8) % 900000
        yield f"{i // 1000}.{i % 1000:03d}{(i * 7) % 1000:03d},{ch1},{m // 100000}.{m % 100000:05d}e-3,{2000 + (h >> 20) % 600}\n"


with open(out, "w", newline="\n") as f:
    f.write("time,ch1,ch2,ch3\n")
    step = 200000
    for start in range(0, rows, step):
        f.write("".join(lines(start, min(rows, start + step))))
