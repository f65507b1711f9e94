#!/usr/bin/env bash
# The wide export of a project's lines in append mode: bench_exports (lines of 5,000 stations x 30
# layers appended to one file) against pandas DataFrame.to_csv of the same rows appended the same number
# of times (bench/pandas_to_csv.py, Debian's python3-pandas), in turn on one core. Budgets: the second
# count of lines at most 2.2 times the first, and at most half pandas' time. Both must append as many
# rows.
#   bench/exports_vs_pandas.sh [build folder] [core] [lines] [more lines]   (needs bench_exports)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_exports
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
first=${1:-$(sized 300 1)}
second=${2:-$(sized 600 2)}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export KORVEL_EXPORT_SAMPLE="$folder/line.csv" KORVEL_EXPORT_LINES="$first $second"
echo "== Korvel: $first and $second lines appended"
taskset -c "$core" "$build/bench/bench_exports" 2>/dev/null | grep -E '^BM_'
in_turn "$first lines appended" "$build/bench/bench_exports --benchmark_filter=BM_ExportWideAppend/$first/" \
    "$python bench/pandas_to_csv.py $folder/line.csv $first $folder/out.csv" \
    --ours-figure "BM_ExportWideAppend/$first/\\S*\\s+([0-9.]+) ms" --reference-figure '^ms ([0-9.]+)'
# The same rows: ours appended without a header line (an append writes rows only), pandas' the
# sample's rows appended as often.
lines=$(counters "BM_ExportWideAppend/$first/" lines "$build/bench/bench_exports" --benchmark_filter="BM_ExportWideAppend/$first/")
rows=$("$python" bench/pandas_to_csv.py "$folder/line.csv" 1 "$folder/out.csv" | sed -nE 's/.* x ([0-9,]+) rows x .*/\1/p' | tr -d ,)
same "rows appended" "$lines" "$((rows * first))"
