#!/usr/bin/env bash
# One generated line of 5,000 stations with 30-channel decays: bench_decays (the time constants of the
# line, the profile charts of four panels, the decay window's update for a mouse move) on one core,
# then, in turn as whole processes, the line read with its fits and scalings done once against the same
# two fits and the same symmetric-log scaling vectorised in numpy (bench/decays_numpy.py, Debian's
# python3-numpy and python3-pandas reading the ".tem"). Budgets: time constants under 20 ms, profile
# charts under 30 ms, a mouse move under 10 ms. Both sides must fit the same time constants.
#   bench/decays_vs_numpy.sh [build folder] [core]   (needs bench_decays and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_decays make_project
python=/usr/bin/python3
"$python" -c 'import numpy, pandas' 2>/dev/null || { echo "needs Debian's python3-numpy and python3-pandas" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/make_project" "$folder" --lines 1 --stations "$(sized 5000 50)" --layers 30 --channels 30 >/dev/null
export KORVEL_SECTION_FILE="$folder/L1000.cdi"
echo "== Korvel, in process"
taskset -c "$core" "$build/bench/bench_decays" 2>/dev/null | grep -E '^BM_'
# Both fit the same time constants.
ours=$("$build/bench/bench_decays" --once | sed -nE 's/^time constants: sum (\S+), second fit sum (\S+)$/\1 \2/p')
theirs=$("$python" bench/decays_numpy.py "$folder/L1000.tem" "$folder/L1000.chn" 1 |
    sed -nE 's/^time constants: sum (\S+), second fit sum (\S+)$/\1 \2/p')
same "sum of the time constants" "${ours% *}" "${theirs% *}" 1e-4
same "sum of the second fit's time constants" "${ours#* }" "${theirs#* }" 1e-4
in_turn "line read, fitted and scaled once" "$build/bench/bench_decays --once" \
    "$python bench/decays_numpy.py $folder/L1000.tem $folder/L1000.chn 1"
