#!/usr/bin/env bash
# "Interpolate All Lines" over a project of 300 lines of 5,000 stations (flat layout, 10 layers), in
# the same run: bench_interpolate with the lines in memory and read from disk, against the same file
# work done with pandas and numpy (bench/interpolate_pandas.py, Debian's python3-pandas). Budget: under
# 3 s on one core.
#   bench/interpolate_vs_pandas.sh [lines] [stations]
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
lines=${1:-300}
stations=${2:-5000}

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_interpolate make_project >/dev/null
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build-bench/make_project "$folder" --lines "$lines" --stations "$stations" --layout flat --layers 10 --channels 5
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); $lines lines of $stations stations"
echo "== Korvel"
taskset -c 0 build-bench/bench/bench_interpolate "$folder" memory 3
taskset -c 0 build-bench/bench/bench_interpolate "$folder" disk 1
echo "== pandas (surface files as Korvel left them: two user nodes kept, the rest replaced)"
taskset -c 0 "$python" bench/interpolate_pandas.py "$folder" 3
