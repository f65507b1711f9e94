#!/usr/bin/env bash
# Splitting a survey table by its line field beside miller's split on the same file, in turn on one
# core as whole processes:
#   1,000,000 rows x 12 columns, 500 lines, sorted by line (plain split) and shuffled (append mode):
#   budget at most half of `mlr --icsv --ocsv split -g Line`'s time; both write the same records per line
#   (checked after the runs). Each run starts from an empty output folder, for both tools (emptied
#   before the run, untimed).
#   bench/split_vs_mlr.sh [build folder] [core]   (needs bench_filetools)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_filetools
bench=$build/bench/bench_filetools
command -v mlr >/dev/null || { echo "miller (mlr) is not installed: nothing to compare with"; exit 0; }
python=/usr/bin/python3
work=${KORVEL_SPLIT_DIR:-/tmp/korvel_split}
mkdir -p "$work/sorted" "$work/shuffled" "$work/mlr"
make_csv() {
    "$python" - "$1" "$2" <<'PY'
import random, sys
path, shuffled = sys.argv[1], sys.argv[2] == "1"
random.seed(20261215)
rows = [i for i in range(1000000)]
if shuffled:
    random.shuffle(rows)
with open(path, "w", newline="") as out:
    out.write("Fid,Line,East,North,Mag,Ch1,Ch2,Ch3,Ch4,Ch5,Flag,Note\r\n")
    for i in rows:
        line = 1000 + i // 2000
        cells = [str(i), str(line), f"{500000 + (i % 2000) * 2.5:.2f}", f"{7000000 + line * 10:.2f}",
                 f"{random.uniform(50000, 60000):.3f}"] + [f"{random.lognormvariate(0, 1.5):.4f}" for _ in range(5)]
        cells += [random.choice(("ok", "gap")), f"L{line}"]
        out.write(",".join(cells) + "\r\n")
PY
}
[ -s "$work/sorted/s.csv" ] || make_csv "$work/sorted/s.csv" 0
[ -s "$work/shuffled/u.csv" ] || make_csv "$work/shuffled/u.csv" 1
empty="sh -c 'rm -f $work/sorted/*_s.csv $work/shuffled/*_u.csv $work/mlr/*.csv'"
ours_sorted="$bench split $work/sorted/s.csv 1"
ours_shuffled="$bench split $work/shuffled/u.csv 1 append"
mlr_sorted="mlr --icsv --ocsv split -g Line --prefix $work/mlr/split $work/sorted/s.csv"
mlr_shuffled="mlr --icsv --ocsv split -g Line --prefix $work/mlr/split $work/shuffled/u.csv"
# The same records per line: line counts of our files (header included) against miller's, both
# written once more from empty folders.
check() {
    local ours=$1 suffix=$2 tool=$3 reference=$4
    eval "$empty"
    eval "$tool" >/dev/null
    eval "$reference" >/dev/null
    for f in "$work/mlr"/split_*.csv; do
        line=${f##*/split_}
        line=${line%.csv}
        [ "$(wc -l <"$f")" = "$(wc -l <"$work/$ours/${line}_$suffix")" ] || { echo "line $line differs"; exit 1; }
    done
    echo "$ours: same records per line as miller"
}
in_turn "split of 1,000,000 sorted rows by line against mlr split -g Line" "$ours_sorted" "$mlr_sorted" \
    --prepare "$empty" --runs "${KORVEL_BENCH_RUNS:-5}"
in_turn "split of 1,000,000 shuffled rows by line (append) against mlr split -g Line" "$ours_shuffled" \
    "$mlr_shuffled" --prepare "$empty" --runs "${KORVEL_BENCH_RUNS:-5}"
check sorted s.csv "$ours_sorted" "$mlr_sorted"
check shuffled u.csv "$ours_shuffled" "$mlr_shuffled"
