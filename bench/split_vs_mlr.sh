#!/usr/bin/env bash
# Splitting a survey table by its line field beside miller's split on the same file, in turn on one
# core as whole processes:
#   1,000,000 rows x 12 columns, 500 lines, sorted by line (plain split) and shuffled (append mode):
#   budget at most half of `mlr --icsv --ocsv split -g Line`'s time;
#   80,000 rows in 8,000 lines of 10 (a file per line, sorted): budget at most twice mlr's time, the
#   cost of starting thousands of files rather than of the rows.
#   Both write the same records per line (checked after the runs). Each run starts from an empty
#   output folder, for both tools (emptied before the run, untimed).
#   bench/split_vs_mlr.sh [build folder] [core]   (needs bench_filetools)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_filetools
bench=$build/bench/bench_filetools
command -v mlr >/dev/null || { echo "miller (mlr) is not installed: nothing to compare with"; exit 0; }
python=/usr/bin/python3
rows=$(sized 1000000 2000)
lines=$(sized 500 20)
many_lines=$(sized 8000 40)
# By size, so that the inputs of a small run never stand in for the full ones.
work=${KORVEL_SPLIT_DIR:-$kept/korvel_split_$rows}
mkdir -p "$work/sorted" "$work/shuffled" "$work/many" "$work/mlr"
# make_csv <path> <shuffled 0|1> <rows> <rows per line>
make_csv() {
    "$python" - "$@" <<'PY'
import random, sys
path, shuffled, count, per_line = sys.argv[1], sys.argv[2] == "1", int(sys.argv[3]), int(sys.argv[4])
random.seed(20261215)
rows = [i for i in range(count)]
if shuffled:
    random.shuffle(rows)
with open(path, "w", newline="") as out:
    out.write("Fid,Line,East,North,Mag,Ch1,Ch2,Ch3,Ch4,Ch5,Flag,Note\r\n")
    for i in rows:
        line = 1000 + i // per_line
        cells = [str(i), str(line), f"{500000 + (i % per_line) * 2.5:.2f}", f"{7000000 + line * 10:.2f}",
                 f"{random.uniform(50000, 60000):.3f}"] + [f"{random.lognormvariate(0, 1.5):.4f}" for _ in range(5)]
        cells += [random.choice(("ok", "gap")), f"L{line}"]
        out.write(",".join(cells) + "\r\n")
PY
}
[ -s "$work/sorted/s.csv" ] || make_csv "$work/sorted/s.csv" 0 "$rows" $((rows / lines))
[ -s "$work/shuffled/u.csv" ] || make_csv "$work/shuffled/u.csv" 1 "$rows" $((rows / lines))
[ -s "$work/many/m.csv" ] || make_csv "$work/many/m.csv" 0 $((many_lines * 10)) 10
empty="sh -c 'rm -f $work/sorted/*_s.csv $work/shuffled/*_u.csv $work/many/*_m.csv $work/mlr/*.csv'"
ours_sorted="$bench split $work/sorted/s.csv 1"
ours_shuffled="$bench split $work/shuffled/u.csv 1 append"
ours_many="$bench split $work/many/m.csv 1"
mlr_split="mlr --icsv --ocsv split -g Line --prefix $work/mlr/split"
# The same records per line: line counts of our files (header included) against miller's, both
# written once more from empty folders.
check() {
    local ours=$1 suffix=$2 tool=$3 reference=$4 count=0
    eval "$empty"
    eval "$tool" >/dev/null
    eval "$reference" >/dev/null
    for f in "$work/mlr"/split_*.csv; do
        line=${f##*/split_}
        line=${line%.csv}
        [ "$(wc -l <"$f")" = "$(wc -l <"$work/$ours/${line}_$suffix")" ] || { echo "line $line differs"; exit 1; }
        count=$((count + 1))
    done
    echo "$ours: same records per line as miller, $count lines"
}
in_turn "split of $rows sorted rows by line against mlr split -g Line" "$ours_sorted" \
    "$mlr_split $work/sorted/s.csv" --prepare "$empty" --runs "${KORVEL_BENCH_RUNS:-5}"
in_turn "split of $rows shuffled rows by line (append) against mlr split -g Line" "$ours_shuffled" \
    "$mlr_split $work/shuffled/u.csv" --prepare "$empty" --runs "${KORVEL_BENCH_RUNS:-5}"
in_turn "split into $many_lines files against mlr split -g Line" "$ours_many" "$mlr_split $work/many/m.csv" \
    --prepare "$empty" --runs "${KORVEL_BENCH_RUNS:-5}"
check sorted s.csv "$ours_sorted" "$mlr_split $work/sorted/s.csv"
check shuffled u.csv "$ours_shuffled" "$mlr_split $work/shuffled/u.csv"
check many m.csv "$ours_many" "$mlr_split $work/many/m.csv"
