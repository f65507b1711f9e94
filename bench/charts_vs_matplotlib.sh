#!/usr/bin/env bash
# The table viewer's chart pages on the viewer benchmark's 1,000,000-row table, in the same run:
#   LINE PLOT: 10 columns against one X into a 1600 x 1000 window, to the painted chart, beside
#   matplotlib Agg plot() of the same 10 lines and savefig at 1600 x 1000 (timed inside Python, the
#   table read before), run by run in turn, both pinned to one core; ours also on all cores, as the
#   viewer runs it. Budget: under 400 ms and at most half of matplotlib's time.
#   LAS Plots: 20 logs of a 1,000,000-row LAS with a 51-row average under 1 s; a resize under 50 ms.
#   Histogram: 4096 bins of a 1,000,000-row column under 150 ms.
# Prints each run's figures and the median, min and max of both sides.
#   bench/charts_vs_matplotlib.sh [build folder] [core]   (needs bench_charts)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_charts
python=/usr/bin/python3
runs=${KORVEL_BENCH_RUNS:-5}
bench="taskset -c $core $build/bench/bench_charts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

rows=$(sized 1000000 200)
table=$kept/korvel_charts_$rows.csv
[ -s "$table" ] || "$python" bench/make_tabrix_csv.py "$table" "$rows" 20 3
# East (column 1) as X, Ch01 to Ch10 (columns 3 to 12) as the lines.
ours=() cores=() theirs=()
for _ in $(seq "$runs"); do
    ours+=("$($bench line "$table" 1 3 10 | awk '{print $(NF-5)}')")
    cores+=("$("$build/bench/bench_charts" line "$table" 1 3 10 | awk '{print $(NF-5)}')")
    theirs+=("$(taskset -c "$core" "$python" - "$table" "$work/theirs.png" <<'PY'
import sys, time
import pandas as pd
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
t = pd.read_csv(sys.argv[1])
x = t.iloc[:, 1].to_numpy()
ys = [t.iloc[:, c].to_numpy() for c in range(3, 13)]
start = time.perf_counter()
fig = plt.figure(figsize=(16, 10), dpi=100)
ax = fig.add_subplot()
for y in ys:
    ax.plot(x, y, linewidth=3)
fig.savefig(sys.argv[2])
print(f"{(time.perf_counter() - start) * 1000:.1f}")
PY
)")
done
echo "== line plot, 10 columns of 1,000,000 rows (runs in turn, ours then matplotlib):"
echo "   ours:       ${ours[*]}"
echo "   all cores:  ${cores[*]}"
echo "   matplotlib: ${theirs[*]}"
summarise_ms "ours line plot" "${ours[@]}"
summarise_ms "ours line plot, all cores" "${cores[@]}"
summarise_ms "matplotlib line plot" "${theirs[@]}"

las=$kept/korvel_charts_$rows.las
[ -s "$las" ] || $bench las-make "$las" "$rows" 20
echo "== LAS plots, 20 logs of 1,000,000 rows, 51-row average:"
for _ in $(seq "$(sized 3 1)"); do $bench las "$las" 51; done
echo "== histogram, 4096 bins of 1,000,000 rows:"
for _ in $(seq "$runs"); do $bench histogram "$table" 3 4096; done
echo "(the tables $table and $las stay for the next run; remove them when done)"
