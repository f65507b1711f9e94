#!/usr/bin/env bash
# The slice combiner and the limited model export, side by side with coreutils on the same bytes, runs
# alternating (ours, then the reference) so that a drifting machine moves both alike:
#  - combining eleven slice files of 1.5 M records (300 lines x 5,000 stations), keys Line and Station,
#    data Resistivity, against `paste -d,` of the files piped through `cut` taking the same columns;
#    again with 3 M records. Budgets: at most 2x paste | cut, 3 M at most 2.2x 1.5 M, peak memory
#    under 64 MB (GNU time's maximum resident set size).
#  - the limited export of 300 and 600 lines of 5,000 stations x 30 layers (every line the same
#    generated line, surface A 60 m down). Budgets: 600 lines at most 2.2x 300; the write phase at
#    most 2x `cat` of the same bytes into one file.
#   bench/linefiles_vs_coreutils.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
command -v /usr/bin/time >/dev/null || { echo "needs GNU time (Debian package time)" >&2; exit 1; }

cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-rel -j 3 --target bench_linefiles make_project >/dev/null
bench=$PWD/build-rel/bench/bench_linefiles

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVEL_SETTINGS_DIR="$work/settings" QT_QPA_PLATFORM=offscreen
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); load: $(cut -d' ' -f1-3 /proc/loadavg)"

# Seconds and peak kilobytes of one command.
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null
    cat "$work/time.txt"
}

# Prints the runs of two commands taken in turn, then the median of each and of their ratio.
side_by_side() {
    local label=$1 ours=$2 reference=$3 i a b
    : >"$work/pairs.txt"
    for i in $(seq 1 "$runs"); do
        a=$(eval "timed $ours")
        b=$(eval "timed $reference")
        echo "$a $b" >>"$work/pairs.txt"
    done
    sort -n -k1 "$work/pairs.txt" | awk -v label="$label" '
        { ours[NR] = $1; peak[NR] = $2; ref[NR] = $3; ratio[NR] = ($3 > 0 ? $1 / $3 : 0) }
        function median(a, n,   i, j, t) { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
                                      return a[int((n + 1) / 2)] }
        END { n = NR; mo = median(ours, n); mr = median(ref, n); mp = median(peak, n); mq = median(ratio, n)
              printf "%s: ours median %.2f s (peak %.0f MB), reference median %.2f s, ratio median %.2f over %d runs\n",
                     label, mo, mp / 1024, mr, mq, n }'
}

slices_columns=1,2
for k in $(seq 0 10); do slices_columns="$slices_columns,$((9 + 12 * k))"; done
for size in 300 600; do
    "$bench" make-slices "$work/s$size" "$size" 5000
    files=$(cd "$work/s$size" && ls RL_Slice_*.csv | awk '{ print d "/" $0 }' d="$work/s$size" | tr '\n' ' ')
    side_by_side "combine $((size * 5000)) records x 11 files" \
        "'$bench' combine '$work/s$size' '$work/combined.csv'" \
        "sh -c \"paste -d, $files | cut -d, -f$slices_columns >'$work/pasted.csv'\""
    rm -rf "$work/s$size" "$work/combined.csv" "$work/pasted.csv"
done

"$PWD/build-rel/make_project" "$work/src" --lines 1 --stations 5000 --layers 30 --channels 30 >/dev/null
for lines in 300 600; do
    "$bench" link-lines "$work/l$lines" "$work/src/L1000.cdi" "$lines"
    side_by_side "limited export of $lines lines (against writing the same bytes with cat)" \
        "sh -c \"rm -rf '$work/l$lines/Partial'; exec '$bench' limited '$work/l$lines'\"" \
        "sh -c \"cat '$work/l$lines'/Partial/L* >'$work/cat.out'\""
done
side_by_side "write phase of 300 lines against cat of the same bytes" \
    "sh -c \"rm -rf '$work/l300/Partial'; exec '$bench' write '$work/l300' 300\"" \
    "sh -c \"cat '$work/l300'/Partial/L* >'$work/cat.out'\""
