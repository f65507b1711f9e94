#!/usr/bin/env bash
# "Interpolate All Lines" over a project of 300 lines of 5,000 stations (flat layout, 10 layers):
# bench_interpolate with the lines in memory, then, in turn on one core as whole processes, the lines
# read from disk against the same file work done with pandas and numpy (bench/interpolate_pandas.py,
# Debian's python3-pandas). Budget: under 3 s on one core.
#   bench/interpolate_vs_pandas.sh [build folder] [core] [lines] [stations]
#   (needs bench_interpolate and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_interpolate make_project
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
lines=${1:-$(sized 300 3)}
stations=${2:-$(sized 5000 50)}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/make_project" "$folder" --lines "$lines" --stations "$stations" --layout flat --layers 10 --channels 5 >/dev/null
echo "== $lines lines of $stations stations"
taskset -c "$core" "$build/bench/bench_interpolate" "$folder" memory 3
# The pandas side finds the surface files as Korvel left them: two user nodes kept, the rest replaced.
in_turn "lines read from disk" "$build/bench/bench_interpolate $folder disk 1" \
    "$python bench/interpolate_pandas.py $folder 1" --runs "${KORVEL_BENCH_RUNS:-3}"
