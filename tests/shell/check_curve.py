#!/usr/bin/env python3
"""Looks for a plotted curve in a screenshot: strongly coloured pixels (plot colours, not the
greys and pale tints of frames and bars) that run across a wide span of columns at many
different heights, as a curve of data does and no toolbar, tab or icon does.
Prints the box around that run (box=left,top,right,bottom). Exit 0 when found.
Usage: check_curve.py SCREEN.png"""
import subprocess
import sys

ppm = subprocess.run(["convert", sys.argv[1], "ppm:-"], check=True, capture_output=True).stdout
parts = ppm.split(maxsplit=4)
assert parts[0] == b"P6", "not a binary PPM"
width, height, data = int(parts[1]), int(parts[2]), parts[4]

def saturated(r, g, b):
    return max(r, g, b) - min(r, g, b) >= 120

# For every column, the rows of its coloured pixels.
rows_by_column = {}
for y in range(height):
    row = data[y * width * 3:(y + 1) * width * 3]
    for x in range(width):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if saturated(r, g, b):
            rows_by_column.setdefault(x, []).append(y)

# The longest run of neighbouring columns (gaps up to 3 pixels) that hold coloured pixels.
best = (0, 0)
start = prev = None
for x in sorted(rows_by_column):
    if prev is not None and x - prev <= 4:
        prev = x
    else:
        if start is not None and prev - start > best[1] - best[0]:
            best = (start, prev)
        start = prev = x
if start is not None and prev - start > best[1] - best[0]:
    best = (start, prev)

columns = [x for x in rows_by_column if best[0] <= x <= best[1]]
heights = {min(rows_by_column[x]) for x in columns}
span = (max(heights) - min(heights)) if heights else 0
rows = [y for x in columns for y in rows_by_column[x]]
box = (best[0], min(rows), best[1], max(rows)) if rows else (0, 0, 0, 0)
print(f"coloured run x={best[0]}..{best[1]} ({best[1] - best[0]} px), "
      f"{len(heights)} distinct heights, vertical span {span} px, box={','.join(map(str, box))}")
sys.exit(0 if best[1] - best[0] >= 300 and len(heights) >= 40 and span >= 100 else 1)
