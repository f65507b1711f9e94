#!/usr/bin/env bash
# "Alter Layer Resistivities Based on Annotation" on one SQLite line of 5,000 stations x 30 layers,
# one layer changed on every station (the line read through the write sequence, the changes planned
# and written in one transaction), against sqlite3 applying the same 5,000 UPDATEs in one
# transaction to a copy of the database. Budget: at most 1.5 times sqlite3. The first line is our
# program's start alone (it links Qt and the libraries behind the data model), to subtract from the
# second.
#   bench/forwardmodel_vs_sqlite3.sh [stations]
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (Debian's sqlite3)" >&2; exit 1; }
stations=${1:-5000}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_forwardmodel >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build-bench/bench/bench_forwardmodel make "$folder" "$stations"
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); load: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 2 --runs 20 \
    "build-bench/bench/bench_forwardmodel start $folder" \
    "build-bench/bench/bench_forwardmodel alter $folder" \
    "sqlite3 $folder/L1010.copy.sqlite '.read $folder/alter.sql'"
