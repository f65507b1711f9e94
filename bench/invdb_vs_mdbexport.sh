#!/usr/bin/env bash
# Inversion databases: bench_invdb (one line of 5,000 stations x 30 layers from SQLite, budget under
# 100 ms; Access tables read through libmdb in-process), then, in the same run, the largest tables of
# the Access samples written out as text by our reader and by mdb-export, both as whole processes.
# The first hyperfine line is our program's start alone (it links Qt), to subtract from the second.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bench.sh bench_invdb
samples=../shared/realdata/mdb
[ -d "$samples" ] || { echo "no Access samples in $samples: mdb-export comparison skipped"; exit 0; }
command -v mdb-export >/dev/null || { echo "mdb-export is not installed" >&2; exit 1; }
for table in PROP MSysObjects; do
  echo "== null_memo.mdb [$table]: libmdb reader vs mdb-export"
  hyperfine -N -i --warmup 5 --runs 50 \
    "build-bench/bench/bench_invdb --export $samples/missing.mdb $table" \
    "build-bench/bench/bench_invdb --export $samples/null_memo.mdb $table" \
    "mdb-export -b hex $samples/null_memo.mdb $table"
done
