#!/usr/bin/env python3
"""Writes logger-day.csv: one day of a weather logger, a line every 30 seconds.

Deterministic (no random source): the same bytes on every run.
Columns: stamp ("%d/%m/%Y %H:%M:%S"), temp (degrees C), humidity (%), dewpoint (degrees C).
"""
import math
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "logger-day.csv"
with open(out, "w", newline="\n") as f:
    f.write("stamp,temp,humidity,dewpoint\n")
    for i in range(24 * 60 * 2):
        s = i * 30
        h, m, sec = s // 3600, (s // 60) % 60, s % 60
        day = s / 86400.0
        ripple = ((i * 7919) % 101 - 50) / 500.0  # small fixed wiggle
        temp = 14.0 - 6.0 * math.cos(2 * math.pi * (day - 0.08)) + ripple
        humidity = 70.0 + 18.0 * math.cos(2 * math.pi * (day - 0.1)) - ripple * 4
        dewpoint = temp - (100.0 - humidity) / 5.0
        f.write(f"14/06/2023 {h:02d}:{m:02d}:{sec:02d},{temp:.2f},{humidity:.1f},{dewpoint:.1f}\n")
