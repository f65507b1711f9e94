#!/usr/bin/env bash
# The table viewer beside pandas on the same files, in the same run:
#   1,000,000 rows x 23 columns (20 numbers, 3 texts; about 130 MB): tabrix's whole process from start
#   to the first painted grid against pandas' whole process reading the file with read_csv; budget at
#   most half of pandas' time, peak memory at most 2.5 x the file. Sorting by a numeric column: under
#   300 ms.
#   100,000 rows x 20 columns (17 numbers, 3 texts) written as .xlsx: under 3 s (pandas' to_excel is not installed here).
# Whole-process times by hyperfine when it is there, peak memory by /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
big=${KORVEL_TABRIX_CSV:-/tmp/korvel_tabrix_1m.csv}
small=${KORVEL_TABRIX_XLSX_CSV:-/tmp/korvel_tabrix_100k.csv}
make_csv() {
    "$python" bench/make_tabrix_csv.py "$1" "$2" "$3" "$4"
}
[ -s "$big" ] || make_csv "$big" 1000000 20 3
[ -s "$small" ] || make_csv "$small" 100000 17 3
echo "== $big: $(( $(stat -c %s "$big") / 1000000 )) MB; $small: $(( $(stat -c %s "$small") / 1000000 )) MB"

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-release -j "$(nproc)" --target bench_tabrix >/dev/null
bench=build-release/bench/bench_tabrix
export QT_QPA_PLATFORM=offscreen

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 5 "$bench open $big" "$python -c 'import pandas, sys; pandas.read_csv(sys.argv[1])' $big"
fi
for cmd in "$bench open $big" "$python -c 'import pandas,sys; pandas.read_csv(sys.argv[1])' $big"; do
    /usr/bin/time -f "peak %M KB: $cmd" sh -c "$cmd" >/dev/null
done
"$bench" sort "$big" 5
"$bench" xlsx "$small" /tmp/korvel_tabrix_100k.xlsx
