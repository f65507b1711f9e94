#!/usr/bin/env bash
# One generated line of 5,000 stations with 30-channel decays, in the same run: bench_decays (the
# time constants of the line, the profile charts of four panels, the decay window's update for a mouse
# move) against the same two fits and the same symmetric-log scaling vectorised in numpy with Debian's
# python3-numpy and python3-pandas reading the ".tem". Budgets: time constants under 20 ms, profile
# charts under 30 ms, a mouse move under 10 ms.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import numpy, pandas' 2>/dev/null || { echo "needs Debian's python3-numpy and python3-pandas" >&2; exit 1; }

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-release -j 3 --target bench_decays make_project >/dev/null
export QT_QPA_PLATFORM=offscreen

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build-release/make_project "$folder" --lines 1 --stations 5000 --layers 30 --channels 30
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2)"

echo "== Korvel"
KORVEL_SECTION_FILE="$folder/L1000.cdi" build-release/bench/bench_decays

echo "== numpy: the same fits and scalings"
"$python" bench/decays_numpy.py "$folder/L1000.tem" "$folder/L1000.chn"

# For timing whole processes side by side, each does the work once, reading of the line included:
#   KORVEL_SECTION_FILE=<line.cdi> build-release/bench/bench_decays --once
#   /usr/bin/python3 bench/decays_numpy.py <line.tem> <line.chn> 1
