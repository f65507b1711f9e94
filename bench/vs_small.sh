#!/usr/bin/env bash
# Runs one bench/*_vs_*.sh in its small mode (KORVEL_BENCH_SMALL) on the programs of the given build, in
# a temporary folder of its own: CTest's check that the script and its programs' output still fit
# together, so that a script a change of output broke fails here and not when someone next times it.
#   bench/vs_small.sh <script> <build folder>
set -euo pipefail
script=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" KORVEL_BENCH_SMALL=1 KORVEL_SETTINGS_DIR="$work/settings" QT_QPA_PLATFORM=offscreen
# Google Benchmark's least time per benchmark: one iteration or so is enough to read the output.
export BENCHMARK_MIN_TIME=0.001
# The scripts pin their programs to one core: the first this process may run on.
core=$(/usr/bin/python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
"$script" "$build" "$core"
