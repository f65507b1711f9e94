#!/usr/bin/env bash
# The plan map of 300 lines with a surface of 5,000 nodes each: bench_planmap (a new collection reading
# every file and drawing 1200 x 900; the same over unchanged files; one edited line; a pick), and, in
# turn on one core, its first, cold collection against pandas read_csv of the same 300 surface files
# (the columns the plan uses; bench/pandas_read_csv.py, once per process) with Debian's python3-pandas.
# Budgets: the collection over unchanged files with its drawing under 30 ms, the edited line under
# 10 ms, a pick under 1 ms. Both must read the same number of nodes.
#   bench/planmap_vs_pandas.sh [build folder] [core]   (needs bench_planmap)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_planmap
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export KORVEL_PLAN_FOLDER="$folder" KORVEL_PLAN_LINES=$(sized 300 4) KORVEL_PLAN_NODES=$(sized 5000 100)
taskset -c "$core" "$build/bench/bench_planmap" 2>/dev/null | grep -E '^BM_'
echo "== $(ls "$folder" | wc -l) surface files, $(du -sh "$folder" | cut -f1)"
same "surface nodes read" "$(counters BM_PlanCollectAndDraw/0 nodes "$build/bench/bench_planmap" \
    --benchmark_filter=BM_PlanCollectAndDraw/0)" "$("$python" bench/pandas_read_csv.py "$folder" 1 Station RL |
    sed -nE 's/.*, ([0-9,]+) rows$/\1/p' | tr -d ,)"
in_turn "cold collection and drawing against read_csv of the files" \
    "$build/bench/bench_planmap --benchmark_filter=BM_PlanCollectAndDraw/0" \
    "$python bench/pandas_read_csv.py $folder 1 Station RL East North Resistivity Depth Conductance" \
    --ours-figure 'BM_PlanCollectAndDraw/0\S*\s+([0-9.]+) ms' --reference-figure '^ms ([0-9.]+)'
