#!/usr/bin/env bash
# Statistics of the same 10,000,000 floats, in turn on one core: bench_stats (count, mean, deviation
# with outlier clipping, minimum, maximum, median) against pandas describe() plus median() with
# Debian's python3-pandas (bench/pandas_describe.py), after a check that both find the same median.
# The budget: no slower than pandas.
#   bench/stats_vs_pandas.sh [build folder] [core]   (needs bench_stats)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_stats
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

data=$(mktemp --suffix=.f32)
trap 'rm -f "$data"' EXIT
"$python" - "$data" "$(sized 10000000 10000)" <<'PY'
import sys
import numpy as np
rng = np.random.default_rng(20240501)
values = rng.normal(1000.0, 50.0, int(sys.argv[2])).astype(np.float32)
values[999::1000] = 10000.0  # one far value in a thousand
values.tofile(sys.argv[1])
PY

export KORVEL_STATS_FLOATS="$data"
taskset -c "$core" "$build/bench/bench_stats" 2>/dev/null | grep -E '^BM_'
ours=$(counters BM_StatsAddAndSummarise median "$build/bench/bench_stats" --benchmark_filter=BM_StatsAddAndSummarise)
theirs=$("$python" bench/pandas_describe.py "$data" | sed -nE 's/.*median ([-0-9.]+)\)$/\1/p')
same "median of the values" "$ours" "$theirs" 1e-6
in_turn "statistics against describe() + median()" \
    "$build/bench/bench_stats --benchmark_filter=BM_StatsAddAndSummarise" "$python bench/pandas_describe.py $data" \
    --ours-figure 'BM_StatsAddAndSummarise\S*\s+([0-9.]+) ms' --reference-figure '^ms ([0-9.]+)'
