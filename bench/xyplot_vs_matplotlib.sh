#!/usr/bin/env bash
# The XY plot's drawing beside matplotlib on the same points, in the same run, run by run in turn:
#   100,000, 500,000 and 1,000,000 points of a random walk along flight lines, coloured by value, into
#   a 1600 x 1000 picture saved as PNG. Ours: the coloured-points chart from the points to the file;
#   matplotlib Agg: scatter(x, y, c=v, s=4) and savefig, timed inside Python. Budget: at most a quarter
#   of matplotlib's time, and 1,000,000 points under 250 ms.
#   The viewer on a 1,000,000-row table coloured by a numeric column (a legend text per row): the plot to
#   the painted chart under 800 ms; on a 1,500,000-row table, re-plots that change only the highlight
#   under 150 ms; a click finds its point in under 5 ms.
# Prints each run's figures and the median, min and max of both sides.
#   bench/xyplot_vs_matplotlib.sh [build folder] [core]   (needs bench_xyplot)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_xyplot
python=/usr/bin/python3
runs=${KORVEL_BENCH_RUNS:-5}
bench="taskset -c $core $build/bench/bench_xyplot"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

for n in $(sized "100000 500000 1000000" 2000); do
    data=$kept/korvel_xyplot_$n.bin
    [ -s "$data" ] || $bench make "$data" "$n"
    ours=() theirs=()
    for _ in $(seq "$runs"); do
        ours+=("$($bench render "$data" "$work/ours.png" | awk '{print $(NF-4)}')")
        theirs+=("$(taskset -c "$core" "$python" - "$data" "$work/theirs.png" <<'PY'
import sys, time
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
xyz = np.fromfile(sys.argv[1]).reshape(-1, 3)
start = time.perf_counter()
fig = plt.figure(figsize=(16, 10), dpi=100)
ax = fig.add_subplot()
ax.scatter(xyz[:, 0], xyz[:, 1], c=xyz[:, 2], s=4)
fig.savefig(sys.argv[2])
print(f"{(time.perf_counter() - start) * 1000:.1f}")
PY
)")
    done
    echo "== $n points (runs in turn, ours then matplotlib):"
    echo "   ours:       ${ours[*]}"
    echo "   matplotlib: ${theirs[*]}"
    summarise_ms "ours $n" "${ours[@]}"
    summarise_ms "matplotlib $n" "${theirs[@]}"
done

# The tables: Line, East, North, Mag (a number per row), Flag.
make_table() {
    "$python" - "$1" "$2" <<'PY'
import random, sys
path, rows = sys.argv[1], int(sys.argv[2])
random.seed(20261215)
with open(path, "w", newline="") as out:
    out.write("Line,East,North,Mag,Flag\r\n")
    north = 0.0
    for row in range(rows):
        if row % 5000 == 0:
            north = 7000000 + (row // 5000) * 5000
        north += random.gauss(0, 3)
        out.write(f"{1000 + row // 5000},{500000 + (row % 5000) * 10:.2f},{north:.2f},"
                  f"{58000 + random.uniform(-500, 500):.4f},{random.choice(('ok', 'gap'))}\r\n")
PY
}
for rows in $(sized "1000000 1500000" 500); do
    table=$kept/korvel_xyplot_$rows.csv
    [ -s "$table" ] || make_table "$table" "$rows"
    echo "== the viewer on $table"
    for _ in $(seq "$(sized 3 1)"); do $bench plot "$table" 1 2 3 1100; done
done
