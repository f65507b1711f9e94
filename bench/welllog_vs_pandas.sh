#!/usr/bin/env bash
# The viewer's well-log tools on a 1,000,000-row, 21-curve log, taking turns run by run on one core:
#   Save LAS   bench_welllog save-las (the write alone) against pandas to_csv(sep=' ') of the same frame
#              (the write alone); budget: at most half of pandas
#   columns    bench_welllog columns: velocity, reflectance (5 m half width at 0.1 m steps, k = 50),
#              eU3O8 and Con to Log Res, each under 300 ms (on all cores, as the viewer runs them)
# The LAS file is checked first: pandas reads its "~A" block back to the same sum of values.
#   bench/welllog_vs_pandas.sh [build folder] [core] [rows]   (needs bench_welllog)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_welllog
rows=${1:-$(sized 1000000 200)}
runs=${KORVEL_BENCH_RUNS:-7}
bench=$build/bench/bench_welllog

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" make "$work/log.csv" "$rows"

# The write is right: the same values come back through pandas.
"$bench" save-las "$work/log.csv" "$work/log.las" >/dev/null
/usr/bin/python3 - "$work/log.csv" "$work/log.las" <<'PY'
import sys, pandas as pd
csv = pd.read_csv(sys.argv[1])
lines = open(sys.argv[2]).read().splitlines()
start = next(i for i, l in enumerate(lines) if l.startswith('~A')) + 1
las = pd.read_csv(sys.argv[2], sep=r'\s+', skiprows=start, header=None)
assert las.shape == csv.shape, (las.shape, csv.shape)
assert abs(las.values.sum() - csv.values.sum()) <= 1e-9 * abs(csv.values.sum())
print(f"check: {las.shape[0]:,} rows x {las.shape[1]} curves read back by pandas with the same sum")
PY

# Each run prints "ms <step>"; the runs take turns.
ours=() theirs=()
for ((r = 0; r < runs; r++)); do
    ours+=("$(taskset -c "$core" "$bench" save-las "$work/log.csv" "$work/out.las" | awk '/^ms/ { print $2 }')")
    theirs+=("$(taskset -c "$core" /usr/bin/python3 bench/welllog_pandas.py "$work/log.csv" "$work/out.txt" |
        awk '/^ms/ { print $2 }')")
done
/usr/bin/python3 - "${ours[*]}" "${theirs[*]}" <<'PY'
import statistics, sys
ours = [float(x) for x in sys.argv[1].split()]
theirs = [float(x) for x in sys.argv[2].split()]
def figures(v):
    return f"median {statistics.median(v):.0f} ms (min {min(v):.0f}, max {max(v):.0f})"
print(f"Save LAS (write):        {figures(ours)}")
print(f"pandas to_csv (write):   {figures(theirs)}")
print(f"ratio of medians: {statistics.median(ours) / statistics.median(theirs):.2f} (budget <= 0.5)")
PY

# The columns are read and written on all the cores, as the viewer does: not pinned.
echo "== columns on all cores (budget under 300 ms each)"
for ((r = 0; r < $(sized 5 1); r++)); do "$bench" columns "$work/log.csv" | paste -sd' '; done
