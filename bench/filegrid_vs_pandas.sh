#!/usr/bin/env bash
# The same 1,000,000-row, 20-column CSV of numbers and short texts (about 120 MB, made in /tmp), in the
# same run: bench_filegrid (load into a FileGrid, statistics of every column with medians, and the first
# paint of the string-grid view) against pandas read_csv plus describe() and median() with Debian's
# python3-pandas, with the peak memory of both. Budgets: on one thread at most 0.15 x pandas' time,
# peak memory at most twice the file size, first paint under 1 s. The statistics run on all cores and
# on one; three rounds at the end take both tools in turn, so that both see the same load on a shared
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

csv=${KORVEL_FILEGRID_CSV:-/tmp/korvel_filegrid_1m.csv}
if [ ! -s "$csv" ]; then
    "$python" - "$csv" <<'PY'
import random, sys
random.seed(20240501)
names = ["Line", "Fid", "East", "North", "Elev", "Comp"] + [f"Ch{i:02d}" for i in range(1, 11)] + ["Flag", "Note", "Cond", "Res"]
with open(sys.argv[1], "w", newline="") as out:
    out.write(",".join(names) + "\r\n")
    for row in range(1_000_000):
        line = 1000 + row // 10000
        east = 500000 + (row % 10000) * 2.5
        cells = [str(line), f"{row * 0.1:.1f}", f"{east:.2f}", f"{7000000 + random.uniform(-50, 50):.2f}",
                 f"{random.uniform(200, 400):.2f}", random.choice("XZ")]
        cells += [f"{random.lognormvariate(0, 1.5):.3f}" for _ in range(10)]
        cells += [random.choice(("ok", "bad", "gap")), random.choice(("L%d" % line, "tie", "repeat")),
                  f"{random.uniform(0, 1):.3f}", str(random.randint(1, 999))]
        out.write(",".join(cells) + "\r\n")
PY
fi
size=$(stat -c %s "$csv")
echo "== $csv: $((size / 1000000)) MB"
echo "== I/O floor: wc -l"
/usr/bin/time -f "wc -l: %e s" wc -l "$csv"

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)" --target bench_filegrid >/dev/null
export QT_QPA_PLATFORM=offscreen KORVEL_FILEGRID_CSV="$csv"

echo "== Korvel FileGrid"
build-bench/bench/bench_filegrid
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}'; }
korvel_mb=$(peak build-bench/bench/bench_filegrid --benchmark_filter=BM_LoadTableWithStatistics)
echo "peak memory, load + statistics: ${korvel_mb} MB ($(awk -v m="$korvel_mb" -v s="$size" 'BEGIN {printf "%.2f", m * 1048576 / s}') x the file)"

echo "== pandas"
"$python" - "$csv" <<'PY'
import sys, time
import pandas as pd
times = []
for _ in range(3):
    start = time.perf_counter()
    frame = pd.read_csv(sys.argv[1])
    described = frame.describe()
    medians = frame.median(numeric_only=True)
    times.append(time.perf_counter() - start)
times.sort()
print(f"pandas {pd.__version__} read_csv + describe() + median() of {len(frame):,} x {len(frame.columns)}: "
      f"best {times[0] * 1e3:.0f} ms, median {times[1] * 1e3:.0f} ms")
PY
pandas_mb=$(peak "$python" -c "import sys, pandas as pd; f = pd.read_csv(sys.argv[1]); f.describe(); f.median(numeric_only=True)" "$csv")
echo "peak memory, read_csv + describe() + median(): ${pandas_mb} MB"

echo "== side by side: load + statistics (all cores, one core) against read_csv + describe() + median(), in turn"
korvel() {
    build-bench/bench/bench_filegrid --benchmark_filter="BM_LoadTableWithStatistics/$1/" --benchmark_format=csv \
        2>/dev/null | awk -F, '/^"BM_LoadTableWithStatistics/ {printf "%.0f", $3}'
}
for round in 1 2 3; do
    all=$(korvel 0)
    one=$(korvel 1)
    panda=$("$python" -c "import sys, time, pandas as pd
start = time.perf_counter(); f = pd.read_csv(sys.argv[1]); f.describe(); f.median(numeric_only=True)
print(round((time.perf_counter() - start) * 1e3))" "$csv")
    echo "round $round: FileGrid ${all} ms all cores ($(nproc)), ${one} ms one core; pandas ${panda} ms;" \
        "ratio $(awk -v k="$all" -v p="$panda" 'BEGIN {printf "%.2f", k / p}') all cores," \
        "$(awk -v k="$one" -v p="$panda" 'BEGIN {printf "%.2f", k / p}') one core; load $(cut -d' ' -f1 /proc/loadavg)"
done
