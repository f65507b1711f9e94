#!/usr/bin/env bash
# Inversion databases: bench_invdb (one line of 5,000 stations x 30 layers from SQLite, budget under
# 100 ms; Access tables read through libmdb in-process), then the largest tables of the Access samples
# written out as text by our reader and by mdb-export (the same rows), in turn on one core as whole
# processes. Our program's start alone (it links Qt) is timed first, to subtract.
#   bench/invdb_vs_mdbexport.sh [build folder] [core]   (needs bench_invdb)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_invdb
export KORVEL_INVDB_STATIONS=$(sized 5000 50)
taskset -c "$core" "$build/bench/bench_invdb" 2>/dev/null | grep -E '^(Load|Read)'
same "stations of the line loaded" "$(counters LoadLineFromSqlite stations "$build/bench/bench_invdb" \
    --benchmark_filter=LoadLineFromSqlite)" "$KORVEL_INVDB_STATIONS"
samples=../shared/realdata/mdb
[ -d "$samples" ] || { echo "no Access samples in $samples: mdb-export comparison skipped"; exit 0; }
command -v mdb-export >/dev/null || { echo "mdb-export is not installed" >&2; exit 1; }
for table in PROP MSysObjects; do
    same "rows of null_memo.mdb [$table]" "$("$build/bench/bench_invdb" --export "$samples/null_memo.mdb" "$table" | wc -l)" \
        "$(mdb-export -b hex "$samples/null_memo.mdb" "$table" |
            /usr/bin/python3 -c 'import csv, sys; print(sum(1 for _ in csv.reader(sys.stdin)) - 1)')"
    in_turn "null_memo.mdb [$table]: libmdb reader against mdb-export" \
        "$build/bench/bench_invdb --export $samples/null_memo.mdb $table" \
        "mdb-export -b hex $samples/null_memo.mdb $table" --runs "${KORVEL_BENCH_RUNS:-21}"
done
in_turn "our start alone (a missing database) against mdb-export's" \
    "$build/bench/bench_invdb --export $samples/missing.mdb PROP" "mdb-export -b hex $samples/null_memo.mdb PROP" \
    --any-status
