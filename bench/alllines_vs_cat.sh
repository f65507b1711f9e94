#!/usr/bin/env bash
# The exports over all lines on a generated project (300 lines of 5,000 stations, 30 layers and 30
# channels, flat layout), each command run on the project's lines once and twice over, alternating,
# with its phases timed apart by bench_alllinesexports. Budgets: every command on 600 lines at most 2.2
# times its time on 300; the long line models' write phase at most 2 times cat writing a file of the
# same size; the in-memory slices' peak memory at most 1.2 times the bytes they write; from SQLite
# lines (one generated line database linked under as many names), the load phase at most 1.5 times
# sqlite3 -csv dumping the same station rows of every line. Needs about 10 GB of free disk for the
# long models and their copy.
# Every run is pinned to the core given.
#   bench/alllines_vs_cat.sh [build folder] [core] [lines] [stations] [runs]
#   (needs bench_alllinesexports, bench_invdb and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_alllinesexports bench/bench_invdb make_project
lines=${1:-$(sized 300 3)}
stations=${2:-$(sized 5000 50)}
runs=${3:-${KORVEL_BENCH_RUNS:-3}}
bench="taskset -c $core $build/bench/bench_alllinesexports"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/make_project" "$folder/project" --lines "$lines" --stations "$stations" --layout flat --layers 30 \
    --channels 30 >/dev/null
echo "== $lines lines of $stations stations; twice the lines are the same lines read twice"

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The seconds of one phase ("load", "compute", "write", "total") in a line of the program's report.
phase() { sed -E "s/.*$1 ([0-9.]+) s.*/\\1/"; }

for command in tau slices-memory slices-disk models-wide conductance pcdiff models-long; do
    : >"$folder/one.txt"
    : >"$folder/two.txt"
    for _ in $(seq "$runs"); do
        rm -rf "$folder/out"
        $bench "$command" "$folder/project" "$lines" "$folder/out" | tee -a "$folder/one.txt"
        rm -rf "$folder/out"
        $bench "$command" "$folder/project" $((2 * lines)) "$folder/out" | tee -a "$folder/two.txt"
    done
    one=$(phase total <"$folder/one.txt" | median)
    two=$(phase total <"$folder/two.txt" | median)
    echo "-- $command: median total $one s on $lines lines, $two s on $((2 * lines)); ratio $(awk -v a="$two" -v b="$one" 'BEGIN { printf "%.2f", a / b }') (budget 2.2)"
done

# The long models of the last run are still there: cat writes the same bytes to a new file.
models="$folder/out/models.csv"
: >"$folder/cat.txt"
: >"$folder/write.txt"
for _ in $(seq "$runs"); do
    rm -f "$folder/copy.csv"
    /usr/bin/time -f "%e" -o "$folder/cat1.txt" taskset -c "$core" cat "$models" >"$folder/copy.csv"
    cat "$folder/cat1.txt" >>"$folder/cat.txt"
    rm -rf "$folder/out"
    $bench models-long "$folder/project" "$lines" "$folder/out" | phase write >>"$folder/write.txt"
done
write=$(median <"$folder/write.txt")
copy=$(median <"$folder/cat.txt")
echo "-- models-long write phase: median $write s; cat of the same $(du -m "$models" | cut -f1) MB: median $copy s; ratio $(awk -v a="$write" -v b="$copy" 'BEGIN { printf "%.2f", a / b }') (budget 2)"

rm -rf "$folder/out"
report=$($bench slices-memory "$folder/project" "$lines" "$folder/out")
echo "$report"
echo "$report" | sed -E 's/.*rows, ([0-9.]+) MB in .*peak ([0-9.]+) MB.*/\1 \2/' |
    awk '{ printf "-- in-memory slices: peak %.0f MB for %.0f MB written; ratio %.2f (budget 1.2)\n", $2, $1, $2 / $1 }'

# SQLite lines: the inversion benchmark's line database (5,000 stations, 30 layers, 30 channels) kept
# and linked once per line.
mkdir -p "$folder/sqlite"
kept=$(KORVEL_KEEP=1 "$build/bench/bench_invdb" --benchmark_filter=LoadLineFromSqlite \
    --benchmark_min_time=0.000001 2>&1 | sed -n 's/^kept //p')
mv "$kept" "$folder/sqlite/line.db"
rmdir "$(dirname "$kept")"
for i in $(seq -w 1 "$lines"); do ln -f "$folder/sqlite/line.db" "$folder/sqlite/L$i.sqlite"; done
: >"$folder/load.txt"
: >"$folder/dump.txt"
for _ in $(seq "$runs"); do
    rm -rf "$folder/out"
    $bench pcdiff "$folder/sqlite" "$lines" "$folder/out" | phase load >>"$folder/load.txt"
    /usr/bin/time -f "%e" -o "$folder/dump1.txt" sh -c 'for f in "$1"/L*.sqlite; do
        sqlite3 -csv "$f" "SELECT Station,East,North,HeliZ,DTM,TotalTime,NumLayers,LayerDefs,MaxChannels,NumChannels,Channels,ID FROM [Station Inversions] WHERE Line='"'"'L1010'"'"' AND InitialModelID=1 AND ControlID=1 ORDER BY Station"
    done >/dev/null' sh "$folder/sqlite"
    cat "$folder/dump1.txt" >>"$folder/dump.txt"
done
load=$(median <"$folder/load.txt")
dump=$(median <"$folder/dump.txt")
echo "-- SQLite lines: load phase median $load s; sqlite3 -csv of the same rows: median $dump s; ratio $(awk -v a="$load" -v b="$dump" 'BEGIN { printf "%.2f", a / b }') (budget 1.5)"
