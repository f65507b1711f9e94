#!/usr/bin/env python3
"""pandas read_csv of one file, or of every .csv file of a folder, repeated in one process: prints the
best of the runs as "ms <number>". Whether a run reuses the memory of the one before is glibc's
choice: by default it gives large blocks back to the system at once (bench/sections_vs_pandas.sh
shows the difference GLIBC_TUNABLES make).
    pandas_read_csv.py FILE|FOLDER [RUNS (15)] [COLUMN ...]"""
import glob
import os
import sys
import time

import pandas as pd

path, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15
columns = sys.argv[3:] or None
files = sorted(glob.glob(os.path.join(path, "*.csv"))) if os.path.isdir(path) else [path]
best = float("inf")
for _ in range(runs):
    start = time.perf_counter()
    rows = sum(len(pd.read_csv(f, usecols=columns)) for f in files)
    best = min(best, time.perf_counter() - start)
print(f"pandas {pd.__version__} read_csv of {len(files)} file(s), {rows:,} rows")
print(f"ms {best * 1e3:.3f}")
