#!/usr/bin/env python3
"""The same log as a pandas frame written with to_csv(sep=' '); prints the time of the write as
"ms <number>".
    welllog_pandas.py LOG.csv OUT.txt"""
import os
import sys
import time

import pandas as pd

frame = pd.read_csv(sys.argv[1])
out = sys.argv[2]
start = time.perf_counter()
frame.to_csv(out, sep=" ", index=False)
elapsed = time.perf_counter() - start
print(f"pandas {pd.__version__} to_csv(sep=' ') of {len(frame):,} rows x {len(frame.columns)} columns")
print(f"ms {elapsed * 1e3:.3f}")
os.remove(out)
