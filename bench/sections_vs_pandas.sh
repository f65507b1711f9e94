#!/usr/bin/env bash
# One ".cdi" line of 5,000 stations of 30 layers (150,000 rows) with its ".tem" of 30 channels, made
# by the project generator, in the same run: bench_sections (the line loaded as the main window loads
# it, decays included, and the memory the loaded line holds) against pandas read_csv of the same
# ".cdi" file with Debian's python3-pandas, both held to one core (KORVEL_BENCH_CORE, 0 unless set).
# Budgets: at most a quarter of pandas' time; memory under 3 times the file size.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 3 --target bench_sections make_project >/dev/null
export QT_QPA_PLATFORM=offscreen
core=${KORVEL_BENCH_CORE:-0}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
build-bench/make_project "$folder" --lines 1 --stations 5000 --layers 30 --channels 30
cdi="$folder/L1000.cdi"
echo "== $cdi: $(stat -c %s "$cdi") bytes, $(($(wc -l <"$cdi") - 1)) rows; .tem $(stat -c %s "$folder/L1000.tem") bytes"
echo "== $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); both on core $core; load $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== Korvel: the line with its decays"
KORVEL_SECTION_FILE="$cdi" taskset -c "$core" build-bench/bench/bench_sections

echo "== pandas read_csv of the same .cdi"
taskset -c "$core" "$python" - "$cdi" <<'PY'
import sys, time
import pandas as pd
times, cpu = [], []
for _ in range(15):
    start, start_cpu = time.perf_counter(), time.process_time()
    frame = pd.read_csv(sys.argv[1])
    times.append(time.perf_counter() - start)
    cpu.append(time.process_time() - start_cpu)
times.sort()
cpu.sort()
print(f"pandas {pd.__version__} read_csv of {len(frame):,} x {len(frame.columns)}: "
      f"best {times[0] * 1e3:.1f} ms, median {times[len(times) // 2] * 1e3:.1f} ms; "
      f"CPU best {cpu[0] * 1e3:.1f} ms, median {cpu[len(cpu) // 2] * 1e3:.1f} ms")
PY
