#!/usr/bin/env bash
# "Correct Coordinates" over a project of lines of 5,000 stations, each with a 5,000-node surface,
# against reading the same lines alone, both as whole processes: 300 lines (budget: at most 1.2 times
# the reading), then 600 lines (at most 2.2 times the reading of 300: the command grows with the
# lines, not faster).
#   bench/interprepairs_vs_load.sh [lines] [stations]
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-300}
stations=${2:-5000}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_interprepairs make_project >/dev/null
export QT_QPA_PLATFORM=offscreen
one=$(mktemp -d)
two=$(mktemp -d)
trap 'rm -rf "$one" "$two"' EXIT
build-bench/make_project "$one" --lines "$lines" --stations "$stations" --layout flat --layers 10 --channels 5
build-bench/make_project "$two" --lines "$((2 * lines))" --stations "$stations" --layout flat --layers 10 --channels 5
build-bench/bench/bench_interprepairs seed "$one"
build-bench/bench/bench_interprepairs seed "$two"
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); load: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 1 --runs 5 \
    "build-bench/bench/bench_interprepairs correct $one" \
    "build-bench/bench/bench_interprepairs load $one" \
    "build-bench/bench/bench_interprepairs correct $two"
