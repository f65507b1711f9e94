# The yardstick of "Interpolate All Lines": the same file work with pandas and numpy. For each line of a
# project made by make_project (flat layout): the stations and ground of its data file, its surface
# file; every station between the user's nodes gets a node on the straight line between them, and the
# surface file is written again.
#   python3 bench/interpolate_pandas.py <project folder> [runs]
import glob
import os
import sys
import time

import numpy as np
import pandas as pd

folder = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1
best = None
for _ in range(runs):
    start = time.perf_counter()
    for data in sorted(glob.glob(os.path.join(folder, "*.cdi"))):
        surface = data + "-interp1.csv"
        if not os.path.exists(surface):
            continue
        line = pd.read_csv(data, usecols=[6, 10])
        stations = line.iloc[:, 0].to_numpy()
        ground = line.iloc[:, 1].to_numpy()
        nodes = pd.read_csv(surface)
        user = nodes[nodes["Original"] == 1].sort_values("Station")
        inside = (stations > user["Station"].iloc[0]) & (stations < user["Station"].iloc[-1])
        inside &= ~np.isin(stations, user["Station"].to_numpy())
        rl = np.interp(stations[inside], user["Station"].to_numpy(), user["RL"].to_numpy())
        made = pd.DataFrame({"Line": user["Line"].iloc[0], "Station": stations[inside], "RL": rl,
                             "East": stations[inside], "North": 0.0, "EndPoint": 0, "Original": 0,
                             "EndPointMode": 0, "Resistivity": -99999, "Depth": ground[inside] - rl,
                             "Layer": 1, "Conductance": 0.0})
        out = pd.concat([user, made]).sort_values("Station")
        out.to_csv(surface, index=False, float_format="%.2f", lineterminator="\r\n")
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(f"pandas {pd.__version__}: {best:.3f} s")
