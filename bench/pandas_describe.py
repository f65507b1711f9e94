#!/usr/bin/env python3
"""pandas describe() and median() of a Series of raw float32 values, best of 7 in one process; prints
"ms <number>".
    pandas_describe.py FILE.f32"""
import sys
import time

import numpy as np
import pandas as pd

series = pd.Series(np.fromfile(sys.argv[1], dtype=np.float32))
best = float("inf")
for _ in range(7):
    start = time.perf_counter()
    described = series.describe()
    median = series.median()
    best = min(best, time.perf_counter() - start)
print(f"pandas {pd.__version__} describe()+median() of {len(series):,} floats "
      f"(mean {described['mean']:.3f}, median {median:.3f})")
print(f"ms {best * 1e3:.3f}")
