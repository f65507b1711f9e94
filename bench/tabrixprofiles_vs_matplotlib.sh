#!/usr/bin/env bash
# The table viewer's TEM profile and multi-XY plot, in turn with matplotlib where it draws the same:
#   TEM profile: 30 channels x 100,000 stations with a moving window of 11, to the painted chart
#   (budget under 300 ms); mouse moves across it, each updating the decay view (budget under 5 ms).
#   Multi-XY: 8 panels x 250,000 coloured points into a 1600 x 1000 chart saved as PNG (budget under 1 s
#   and at most a quarter of matplotlib Agg drawing them as 8 subplots with scatter(x, y, c=v, s=4) and
#   savefig, timed inside Python from the loaded arrays); a panel into the floating window (budget under
#   100 ms).
# Prints each run's figures and the median, min and max of both sides.
#   bench/tabrixprofiles_vs_matplotlib.sh [build folder] [core]   (needs bench_tabrixprofiles)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_tabrixprofiles
python=/usr/bin/python3
runs=${KORVEL_BENCH_RUNS:-5}
bench="taskset -c $core $build/bench/bench_tabrixprofiles"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work} KORVEL_SETTINGS_DIR="$work/settings"

summary_width=30

tem=$work/tem.csv
$bench make-tem "$tem" "$(sized 100000 200)" 30
plots=() moves=() worst=()
for _ in $(seq "$runs"); do
    out=$($bench tem "$tem" 30 11)
    echo "$out"
    plots+=("$(echo "$out" | awk '/^tem/ {print $(NF-5)}')")
    moves+=("$(echo "$out" | awk '/^decay/ {print $(NF-4)}')")
    worst+=("$(echo "$out" | awk '/^decay/ {print $(NF-1)}')")
done
summarise_ms "TEM profile 30 x 100000 w 11" "${plots[@]}"
summarise_ms "decay per move (median)" "${moves[@]}"
summarise_ms "decay per move (max)" "${worst[@]}"

multi=$work/multi.csv
$bench make-multi "$multi" "$work/multi.bin" "$(sized 250000 2000)"
ours=() theirs=() floating=()
for _ in $(seq "$runs"); do
    out=$($bench multi "$multi" "$work/ours.png")
    echo "$out"
    ours+=("$(echo "$out" | awk '/^multi/ {print $(NF-4)}')")
    floating+=("$(echo "$out" | awk '/^floating/ {print $2}')")
    theirs+=("$(taskset -c "$core" "$python" - "$work/multi.bin" "$work/theirs.png" <<'PY'
import sys, time
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
rows = np.fromfile(sys.argv[1]).reshape(-1, 10)
start = time.perf_counter()
fig, axes = plt.subplots(8, 1, figsize=(16, 10), dpi=100, sharex=True)
for k, ax in enumerate(axes):
    ax.scatter(rows[:, 0], rows[:, 1], c=rows[:, 2 + k], s=4)
    ax.invert_yaxis()
fig.savefig(sys.argv[2])
print(f"{(time.perf_counter() - start) * 1000:.1f}")
PY
)")
done
echo "   ours:       ${ours[*]}"
echo "   matplotlib: ${theirs[*]}"
summarise_ms "multi-XY 8 x 250000 (ours)" "${ours[@]}"
summarise_ms "multi-XY 8 x 250000 (mpl)" "${theirs[@]}"
summarise_ms "floating window" "${floating[@]}"
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
