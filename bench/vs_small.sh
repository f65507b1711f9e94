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
# The scripts pin their programs to one core: one of those this process may run on that no other small
# run holds, so that runs side by side under ctest -j do not share a core while another idles (the
# first, when all are held).
cores=$(/usr/bin/python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')
core=${cores%% *}
for candidate in $cores; do
    exec {lock}>"${XDG_RUNTIME_DIR:-/tmp}/korvel-bench-core-$candidate.lock"
    if flock -n "$lock"; then
        core=$candidate
        break
    fi
    exec {lock}>&-
done
"$script" "$build" "$core"
