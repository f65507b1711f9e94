#!/usr/bin/env bash
# "Correct Coordinates" over a project of lines of 5,000 stations, each with a 5,000-node surface,
# against reading the same lines alone, both as whole processes in turn on one core: 300 lines (budget:
# at most 1.2 times the reading), then 600 lines against the reading of 300 (at most 2.2 times: the
# command grows with the lines, not faster). The reading is the window's load of a line; the command
# reads the model alone (not the decays beside it), so it is also timed against that read of 300 lines.
#   bench/interprepairs_vs_load.sh [build folder] [core] [lines] [stations]
#   (needs bench_interprepairs and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_interprepairs make_project
lines=${1:-$(sized 300 3)}
stations=${2:-$(sized 5000 50)}
bench=$build/bench/bench_interprepairs
one=$(mktemp -d)
two=$(mktemp -d)
trap 'rm -rf "$one" "$two"' EXIT
"$build/make_project" "$one" --lines "$lines" --stations "$stations" --layout flat --layers 10 --channels 5
"$build/make_project" "$two" --lines "$((2 * lines))" --stations "$stations" --layout flat --layers 10 --channels 5
"$bench" seed "$one"
"$bench" seed "$two"
in_turn "Correct Coordinates on $lines lines against reading them alone" \
    "'$bench' correct '$one'" "'$bench' load '$one'" --runs "${KORVEL_BENCH_RUNS:-5}"
in_turn "Correct Coordinates on $((2 * lines)) lines against reading $lines alone" \
    "'$bench' correct '$two'" "'$bench' load '$one'" --runs "${KORVEL_BENCH_RUNS:-5}"
in_turn "Correct Coordinates on $lines lines against reading their models alone, as it does" \
    "'$bench' correct '$one'" "'$bench' model '$one'" --runs "${KORVEL_BENCH_RUNS:-5}"
