#!/usr/bin/env bash
# The table viewer on wide tables against its budgets: a CSV of 200,000 columns (and 5 rows) opened and
# painted once, as a whole process on one core, in under 4 s and 400 MB at its peak; one of 2,000
# columns in under 0.5 s. bench_tabrix times the window's making, the load and the first paint inside
# its process; the peak is the whole process's. Five runs each; exits 1 when a median is over budget.
#   bench/tabrix_wide_budgets.sh [build folder] [core]   (needs bench_tabrix)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_tabrix
python=/usr/bin/python3
work=${KORVEL_TABRIX_WIDE_DIR:-/tmp/korvel_tabrix_wide}
mkdir -p "$work"
for columns in 200000 2000; do
    [ -s "$work/wide_$columns.csv" ] || "$python" bench/make_tabrix_csv.py "$work/wide_$columns.csv" 4 "$columns" 0
done

over=0
# budget <columns> <ms> <MB>
budget() {
    local columns=$1 ms=$2 mb=$3 figures=() peaks=()
    for run in 1 2 3 4 5; do
        local out
        out=$(/usr/bin/time -f 'peak %M' taskset -c "$core" "$build/bench/bench_tabrix" open \
            "$work/wide_$columns.csv" 2>&1)
        figures+=("$(sed -n 's/^open+paint \([0-9]*\) ms wall.*/\1/p' <<<"$out")")
        peaks+=("$(sed -n 's/^peak \([0-9]*\)$/\1/p' <<<"$out")")
    done
    summarise_ms "$columns columns" "${figures[@]}"
    local median peak
    median=$(printf '%s\n' "${figures[@]}" | sort -n | sed -n 3p)
    peak=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n 5p)
    echo "  peak memory at most $((peak / 1024)) MB (budget $mb MB); median $median ms (budget $ms ms)"
    if [ "$median" -ge "$ms" ] || [ "$((peak / 1024))" -ge "$mb" ]; then
        echo "  OVER BUDGET"
        over=1
    fi
}
budget 200000 4000 400
budget 2000 500 400
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$over"
