#!/usr/bin/env python3
"""Reads a CSV file with pandas, as the peer of our loader: every column, and for date files the
stamp column parsed with its format and turned into OLE day numbers (what our loader stores)."""
import sys

import pandas as pd

path, sep = sys.argv[1], sys.argv[2]
date_format = sys.argv[3] if len(sys.argv) > 3 else ""
frame = pd.read_csv(path, sep=sep, engine="c")
if date_format:
    stamps = pd.to_datetime(frame.iloc[:, 0], format=date_format)
    ole = (stamps - pd.Timestamp("1899-12-30")) / pd.Timedelta(days=1)
    frame.iloc[:, 0] = ole
print(len(frame), float(frame.iloc[:, 1].sum()))
