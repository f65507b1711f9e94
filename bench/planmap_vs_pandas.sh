#!/usr/bin/env bash
# The plan map of 300 lines with a surface of 5,000 nodes each, in the same run: bench_planmap (a new
# collection reading every file and drawing 1200 x 900; the same over unchanged files; one edited
# line; a pick) against pandas read_csv of the same 300 surface files with Debian's python3-pandas,
# the reference for the first, cold collection. Budgets: the collection over unchanged files with its
# drawing under 30 ms, the edited line under 10 ms, a pick under 1 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_planmap >/dev/null
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Korvel"
KORVEL_PLAN_FOLDER="$folder" build-bench/bench/bench_planmap
echo "== $(ls "$folder" | wc -l) surface files, $(du -sh "$folder" | cut -f1)"
echo "== pandas read_csv of the same files (the columns the plan uses)"
"$python" - "$folder" <<'PY'
import glob, sys, time
import pandas as pd
files = sorted(glob.glob(sys.argv[1] + "/*.csv"))
columns = ["Station", "RL", "East", "North", "Resistivity", "Depth", "Conductance"]
times = []
for _ in range(3):
    start = time.perf_counter()
    rows = sum(len(pd.read_csv(f, usecols=columns)) for f in files)
    times.append(time.perf_counter() - start)
times.sort()
print(f"pandas {pd.__version__}: {len(files)} files, {rows:,} rows: best {times[0] * 1e3:.0f} ms, "
      f"median {times[1] * 1e3:.0f} ms")
PY
