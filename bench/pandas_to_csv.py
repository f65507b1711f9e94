#!/usr/bin/env python3
"""pandas DataFrame.to_csv of one sample line appended N times to a new file; prints the time of the
appends as "ms <number>".
    pandas_to_csv.py SAMPLE.csv N OUT.csv"""
import os
import sys
import time

import pandas as pd

frame = pd.read_csv(sys.argv[1])
lines, out = int(sys.argv[2]), sys.argv[3]
if os.path.exists(out):
    os.remove(out)
start = time.perf_counter()
for _ in range(lines):
    frame.to_csv(out, mode="a", header=False, index=False)
elapsed = time.perf_counter() - start
print(f"pandas {pd.__version__} to_csv of {lines} x {len(frame):,} rows x {len(frame.columns)} columns: "
      f"{os.path.getsize(out) / 1e6:.0f} MB")
print(f"ms {elapsed * 1e3:.3f}")
os.remove(out)
