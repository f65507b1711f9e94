#!/usr/bin/env bash
# The inversion set-up's writes as whole processes, beside the sqlite3 shell, with hyperfine:
#   1. Update Model on one line of 5,000 stations x 30 layers (the whole write sequence: the line
#      read again with its database open, the model written, the line read again) against one load
#      of that line. Budget: at most 2.3 times the load.
#   2. 5,000 readings queued for a run against sqlite3 running the same INSERT ... SELECT.
#      Budget: at most 1.5 times.
#   3. "Save as new model ALL LINES" over 300 and 600 line databases against a loop of sqlite3
#      doing the same insert into each. Budget: 1.5 times (300), 2.2 times (600).
# Each database a run changes is copied afresh before the run, for both sides alike. Our program
# loads Qt and GDAL at its start; "start" gives that alone. Every mode prints work_ms, its time
# without the start. Held to one core (KORVEL_BENCH_CORE, 0 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v sqlite3 >/dev/null || { echo "needs sqlite3" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "needs hyperfine" >&2; exit 1; }
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_invsetup >/dev/null
bench=$PWD/build-bench/bench/bench_invsetup
core=${KORVEL_BENCH_CORE:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "== $(nproc) cores; on core $core; load $(cut -d' ' -f1-3 /proc/loadavg)"

"$bench" make-line line.mdb 5000 30
"$bench" make-line readings.mdb 5000 1
"$bench" make-lines lines300 300
"$bench" make-lines lines600 600
queue="INSERT INTO [Process Control Table] (Line, Station, ControlID, InitialModelID) SELECT TxLine, PlotPoint, 1, 1 FROM [Readings Data Table] WHERE ReadingID % 1 = 0 ORDER BY ReadingID"
model="INSERT INTO [Initial Inversion Models] (ID, Name, NumLayers, LayerDefs) SELECT MAX(ID) + 1, char(83, 101, 101, 100), 30, zeroblob(960) FROM [Initial Inversion Models]"

echo "== 1. Update Model (write sequence) against one load of the line"
hyperfine -N --warmup 2 --runs 20 "taskset -c $core $bench start" "taskset -c $core $bench load line.mdb" \
    "taskset -c $core $bench update line.mdb"

echo "== 2. 5,000 readings queued against sqlite3's INSERT ... SELECT"
hyperfine --warmup 2 --runs 30 \
    --prepare "cp readings.mdb q1.mdb" "taskset -c $core $bench queue q1.mdb" \
    --prepare "cp readings.mdb q2.mdb" "taskset -c $core sqlite3 q2.mdb \"$queue\""

for n in 300 600; do
    echo "== 3. A new model into $n lines against a loop of sqlite3"
    hyperfine --warmup 1 --runs 10 \
        --prepare "rm -rf ours && cp -r lines$n ours" "taskset -c $core $bench save-new ours" \
        --prepare "rm -rf theirs && cp -r lines$n theirs" \
        "taskset -c $core sh -c 'for f in theirs/*.mdb; do sqlite3 \"\$f\" \"$model\"; done'"
done
