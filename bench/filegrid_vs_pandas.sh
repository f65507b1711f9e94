#!/usr/bin/env bash
# The same 1,000,000-row, 20-column CSV of numbers and short texts (about 120 MB, made once in $TMPDIR or /tmp):
# bench_filegrid (load into a FileGrid, statistics of every column with medians, and the first paint of
# the string-grid view) against pandas read_csv plus describe() and median() with Debian's
# python3-pandas (bench/pandas_table_stats.py), in turn on one core, with the peak memory of both.
# Budgets: on one thread at most 0.15 x pandas' time, peak memory at most twice the file size, first
# paint under 1 s. Both must read the same rows and columns and count the same numbers.
#   bench/filegrid_vs_pandas.sh [build folder] [core]   (needs bench_filegrid)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_filegrid
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

rows=$(sized 1000000 300)
csv=${KORVEL_FILEGRID_CSV:-$kept/korvel_filegrid_$rows.csv}
if [ ! -s "$csv" ]; then
    "$python" - "$csv" "$rows" <<'PY'
import random, sys
random.seed(20240501)
names = ["Line", "Fid", "East", "North", "Elev", "Comp"] + [f"Ch{i:02d}" for i in range(1, 11)] + ["Flag", "Note", "Cond", "Res"]
with open(sys.argv[1], "w", newline="") as out:
    out.write(",".join(names) + "\r\n")
    for row in range(int(sys.argv[2])):
        line = 1000 + row // 10000
        east = 500000 + (row % 10000) * 2.5
        cells = [str(line), f"{row * 0.1:.1f}", f"{east:.2f}", f"{7000000 + random.uniform(-50, 50):.2f}",
                 f"{random.uniform(200, 400):.2f}", random.choice("XZ")]
        cells += [f"{random.lognormvariate(0, 1.5):.3f}" for _ in range(10)]
        cells += [random.choice(("ok", "bad", "gap")), random.choice(("L%d" % line, "tie", "repeat")),
                  f"{random.uniform(0, 1):.3f}", str(random.randint(1, 999))]
        out.write(",".join(cells) + "\r\n")
PY
fi
size=$(stat -c %s "$csv")
echo "== $csv: $((size / 1000000)) MB"
echo "== I/O floor: wc -l"
/usr/bin/time -f "wc -l: %e s" wc -l "$csv"

export KORVEL_FILEGRID_CSV="$csv"
read -r rows columns values < <(counters BM_LoadTableWithStatistics/0/ "rows columns values" \
    "$build/bench/bench_filegrid" --benchmark_filter=BM_LoadTableWithStatistics/0/)
read -r their_rows their_columns their_values < <("$python" bench/pandas_table_stats.py "$csv" |
    sed -nE 's/.* of ([0-9,]+) x ([0-9]+), ([0-9]+) numbers$/\1 \2 \3/p' | tr -d ,)
same "rows" "$rows" "$their_rows"
same "columns" "$columns" "$their_columns"
same "numbers in the statistics" "$values" "$their_values"
echo "== Korvel FileGrid, in process on core $core"
taskset -c "$core" "$build/bench/bench_filegrid" 2>/dev/null | grep -E '^BM_'
# The statistics on one thread, as printed, against pandas' whole work in its process.
in_turn "load + statistics (one thread) against read_csv + describe() + median()" \
    "$build/bench/bench_filegrid --benchmark_filter=BM_LoadTableWithStatistics/1/" \
    "$python bench/pandas_table_stats.py $csv" --peak \
    --ours-figure 'BM_LoadTableWithStatistics/1/\S*\s+([0-9.]+) ms' --reference-figure '^ms ([0-9.]+)'
echo "(peak memory: the whole process of each; the file is $((size / 1048576)) MB)"
