#!/usr/bin/env bash
# The inversion set-up's writes as whole processes, beside the sqlite3 shell, in turn on one core:
#   1. Update Model on one line of 5,000 stations x 30 layers (the whole write sequence: the line
#      read again with its database open, the model written, the line read again) against one load
#      of that line. Budget: at most 2.3 times the load.
#   2. 5,000 readings queued for a run against sqlite3 running the same INSERT ... SELECT; then the
#      same inside each process (work_ms), without our program's start (it loads Qt and GDAL).
#      Budget: at most 1.5 times.
#   3. "Save as new model ALL LINES" over 300 and 600 line databases against a loop of sqlite3
#      doing the same insert into each. Budget: 1.5 times (300), 2.2 times (600).
# Each database a run changes is copied afresh before every run, for both sides alike. Afterwards both
# sides write once more into fresh copies, and what they wrote must be the same rows.
#   bench/invsetup_vs_sqlite3.sh [build folder] [core]   (needs bench_invsetup)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_invsetup
command -v sqlite3 >/dev/null || { echo "needs sqlite3" >&2; exit 1; }
bench=$build/bench/bench_invsetup
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

stations=$(sized 5000 50)
"$bench" make-line line.mdb "$stations" 30
"$bench" make-line readings.mdb "$stations" 1
lines=$(sized "300 600" "3 6")
for n in $lines; do "$bench" make-lines "lines$n" "$n"; done
queue="INSERT INTO [Process Control Table] (Line, Station, ControlID, InitialModelID) SELECT TxLine, PlotPoint, 1, 1 FROM [Readings Data Table] WHERE ReadingID % 1 = 0 ORDER BY ReadingID"
model="INSERT INTO [Initial Inversion Models] (ID, Name, NumLayers, LayerDefs) SELECT MAX(ID) + 1, char(83, 101, 101, 100), 30, zeroblob(960) FROM [Initial Inversion Models]"

in_turn "1. Update Model (write sequence) against one load of the line" \
    "$bench update line.mdb" "$bench load line.mdb" --runs "${KORVEL_BENCH_RUNS:-15}"
in_turn "2. 5,000 readings queued against sqlite3's INSERT ... SELECT (whole processes)" \
    "$bench queue q.mdb" "sqlite3 q.mdb '$queue'" --prepare "cp readings.mdb q.mdb" --runs "${KORVEL_BENCH_RUNS:-21}"
in_turn "2b. The same inside each process (work_ms)" \
    "$bench queue q.mdb" "$bench queue-sql q.mdb" --prepare "cp readings.mdb q.mdb" \
    --ours-figure 'work_ms=([0-9.]+)' --reference-figure 'work_ms=([0-9.]+)' --runs "${KORVEL_BENCH_RUNS:-21}"
for n in $lines; do
    in_turn "3. A new model into $n lines against a loop of sqlite3" \
        "$bench save-new ours" "sh -c 'for f in ours/*.mdb; do sqlite3 \"\$f\" \"$model\"; done'" \
        --prepare "sh -c 'rm -rf ours && cp -r lines$n ours'" --runs "${KORVEL_BENCH_RUNS:-7}"
done

# Both sides' writes once more, each into fresh copies: the same rows must come out.
cp readings.mdb q1.mdb
cp readings.mdb q2.mdb
"$bench" queue q1.mdb >/dev/null
sqlite3 q2.mdb "$queue"
queued() { sqlite3 "$1" 'SELECT Line, Station, ControlID, InitialModelID FROM [Process Control Table] ORDER BY rowid' | sha1sum | cut -c1-40; }
same "readings queued" "$(queued q1.mdb)" "$(queued q2.mdb)"
rm -rf ours theirs
cp -r "lines${lines%% *}" ours
cp -r "lines${lines%% *}" theirs
"$bench" save-new ours >/dev/null
for f in theirs/*.mdb; do sqlite3 "$f" "$model"; done
models() { for f in "$1"/*.mdb; do sqlite3 "$f" 'SELECT ID, NumLayers, length(LayerDefs) FROM [Initial Inversion Models] ORDER BY ID'; done | sha1sum | cut -c1-40; }
same "models of every line after the new one" "$(models ours)" "$(models theirs)"
