#!/usr/bin/env bash
# The table viewer beside pandas on the same files, in the same run:
#   1,000,000 rows x 23 columns (20 numbers, 3 texts; about 130 MB): tabrix's whole process from start
#   to the first painted grid against pandas' whole process reading the file with read_csv; budget at
#   most half of pandas' time, peak memory at most 2.5 x the file. Sorting by a numeric column: under
#   300 ms.
#   100,000 rows x 20 columns (17 numbers, 3 texts) written as .xlsx: under 3 s (pandas' to_excel is not installed here).
# Whole processes in turn on one core, with their peak memory, after a check that both read the same
# rows and columns.
#   bench/tabrix_vs_pandas.sh [build folder] [core]   (needs bench_tabrix)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_tabrix
python=/usr/bin/python3
rows=$(sized 1000000 200)
xlsx_rows=$(sized 100000 100)
big=${KORVEL_TABRIX_CSV:-$kept/korvel_tabrix_$rows.csv}
small=${KORVEL_TABRIX_XLSX_CSV:-$kept/korvel_tabrix_$xlsx_rows.csv}
make_csv() {
    "$python" bench/make_tabrix_csv.py "$1" "$2" "$3" "$4"
}
[ -s "$big" ] || make_csv "$big" "$rows" 20 3
[ -s "$small" ] || make_csv "$small" "$xlsx_rows" 17 3
echo "== $big: $(( $(stat -c %s "$big") / 1000000 )) MB; $small: $(( $(stat -c %s "$small") / 1000000 )) MB"

bench=$build/bench/bench_tabrix
same "rows x columns read" "$("$bench" open "$big" | sed -nE 's/.*, ([0-9]+) rows x ([0-9]+) columns.*/\1 x \2/p')" \
    "$("$python" -c 'import pandas, sys; f = pandas.read_csv(sys.argv[1]); print(f"{len(f)} x {len(f.columns)}")' "$big")"
in_turn "open and first paint against read_csv" "$bench open $big" \
    "$python -c 'import pandas, sys; pandas.read_csv(sys.argv[1])' $big" --peak --runs "${KORVEL_BENCH_RUNS:-5}"
taskset -c "$core" "$bench" sort "$big" 5
taskset -c "$core" "$bench" xlsx "$small" "$kept/korvel_tabrix_$xlsx_rows.xlsx"
