#!/usr/bin/env bash
# The slice combiner and the limited model export, side by side with coreutils on the same bytes, run
# by run in turn on one core (ours, then the reference) so that a drifting machine moves both alike:
#  - combining eleven slice files of 1.5 M records (300 lines x 5,000 stations), keys Line and Station,
#    data Resistivity, against `paste -d,` of the files piped through `cut` taking the same columns;
#    again with 3 M records. Budgets: at most 2x paste | cut, 3 M at most 2.2x 1.5 M (our medians of
#    the two), peak memory under 64 MB (the peak resident set size printed beside the times). Both
#    must write as many lines.
#  - the limited export of 300 and 600 lines of 5,000 stations x 30 layers (every line the same
#    generated line, surface A 60 m down). Budgets: 600 lines at most 2.2x 300 (our medians of the
#    two); the write phase at most 2x `cat` of the same bytes into one file.
#   bench/linefiles_vs_coreutils.sh [build folder] [core] [runs]   (needs bench_linefiles and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_linefiles make_project
runs=${1:-${KORVEL_BENCH_RUNS:-5}}
bench=$build/bench/bench_linefiles

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVEL_SETTINGS_DIR="$work/settings"

slices_columns=1,2
for k in $(seq 0 10); do slices_columns="$slices_columns,$((9 + 12 * k))"; done
sizes=$(sized "300 600" "3 6")
records=$(sized 5000 50)
for size in $sizes; do
    "$bench" make-slices "$work/s$size" "$size" "$records"
    files=$(cd "$work/s$size" && ls RL_Slice_*.csv | awk '{ print d "/" $0 }' d="$work/s$size" | tr '\n' ' ')
    in_turn "combine $((size * records)) records x 11 files against paste | cut" \
        "'$bench' combine '$work/s$size' '$work/combined.csv'" \
        "sh -c \"paste -d, $files | cut -d, -f$slices_columns >'$work/pasted.csv'\"" --peak --runs "$runs"
    same "lines of the combined file" "$(wc -l <"$work/combined.csv")" "$(wc -l <"$work/pasted.csv")"
    rm -rf "$work/s$size" "$work/combined.csv" "$work/pasted.csv"
done

"$build/make_project" "$work/src" --lines 1 --stations "$records" --layers 30 --channels 30 >/dev/null
# Our export runs first in every pair, so that cat has its files to write again.
for lines in $sizes; do
    "$bench" link-lines "$work/l$lines" "$work/src/L1000.cdi" "$lines"
    in_turn "limited export of $lines lines against writing the same bytes with cat" \
        "sh -c \"rm -rf '$work/l$lines/Partial'; exec '$bench' limited '$work/l$lines'\"" \
        "sh -c \"cat '$work/l$lines'/Partial/L* >'$work/cat.out'\"" --runs "$runs"
done
first=${sizes%% *}
in_turn "write phase of $first lines against cat of the same bytes" \
    "sh -c \"rm -rf '$work/l$first/Partial'; exec '$bench' write '$work/l$first' $first\"" \
    "sh -c \"cat '$work/l$first'/Partial/L* >'$work/cat.out'\"" --runs "$runs"
