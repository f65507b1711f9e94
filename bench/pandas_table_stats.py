#!/usr/bin/env python3
"""pandas read_csv of a table, then describe() and median(); prints the time as "ms <number>".
    pandas_table_stats.py FILE.csv"""
import sys
import time

import pandas as pd

start = time.perf_counter()
frame = pd.read_csv(sys.argv[1])
described = frame.describe()
frame.median(numeric_only=True)
elapsed = time.perf_counter() - start
print(f"pandas {pd.__version__} read_csv + describe() + median() of {len(frame):,} x {len(frame.columns)}, "
      f"{int(described.loc['count'].sum())} numbers")
print(f"ms {elapsed * 1e3:.3f}")
