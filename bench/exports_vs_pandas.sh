#!/usr/bin/env bash
# The wide export of a project's lines in append mode, in the same run: bench_exports (lines of 5,000
# stations x 30 layers appended to one file, 300 and 600 lines) against pandas DataFrame.to_csv of
# the same rows appended the same number of times, with Debian's python3-pandas. Budgets: 600 lines
# at most 2.2 times 300, and at most half pandas' time.
#   bench/exports_vs_pandas.sh [lines] [more lines]
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
first=${1:-300}
second=${2:-600}

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-release -j 3 --target bench_exports >/dev/null

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"
echo "== Korvel: $first and $second lines appended"
KORVEL_EXPORT_SAMPLE="$folder/line.csv" KORVEL_EXPORT_LINES="$first $second" build-release/bench/bench_exports

echo "== pandas to_csv of the same rows, $first lines appended"
"$python" - "$folder/line.csv" "$first" "$folder/out.csv" <<'PY'
import os, sys, time
import pandas as pd
frame = pd.read_csv(sys.argv[1])
lines, out = int(sys.argv[2]), sys.argv[3]
start = time.perf_counter()
for _ in range(lines):
    frame.to_csv(out, mode="a", header=False, index=False)
elapsed = time.perf_counter() - start
print(f"pandas {pd.__version__} to_csv of {lines} x {len(frame):,} rows x {len(frame.columns)} columns: "
      f"{elapsed * 1e3:.0f} ms, {os.path.getsize(out) / 1e6:.0f} MB")
PY
