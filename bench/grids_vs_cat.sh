#!/usr/bin/env bash
# A 10,000 x 10,000 Geosoft float grid (400 MB) and its compressed form, made once in /tmp, read side by
# side in one run: the plain grid against cat of the same file to /dev/null (warm cache), the compressed
# grid against gdal_translate reading a DEFLATE GeoTIFF of the same cells (all cores for both). Budgets:
# plain at most 1.5 x cat, peak memory at most 1.1 x the cells; compressed at most 2 x gdal_translate.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${KORVEL_GRID_SIZE:-10000}
dir=${KORVEL_GRID_DIR:-/tmp/korvel_grids}
mkdir -p "$dir"

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 4 --target bench_grids >/dev/null
bench=build-bench/bench/bench_grids
export QT_QPA_PLATFORM=offscreen KORVEL_GRID_DIR="$dir"

if [ ! -s "$dir/grid_z.grd" ] || [ "$(stat -c %s "$dir/grid.grd")" -ne $((512 + 4 * n * n)) ]; then
    "$bench" --make "$dir" "$n"
fi
if [ ! -s "$dir/grid.tif" ]; then
    gdal_translate -q -co COMPRESS=DEFLATE -co ZLEVEL=6 -co TILED=YES "$dir/grid.ers" "$dir/grid.tif"
fi
ls -l "$dir"/grid.grd "$dir"/grid_z.grd "$dir"/grid.tif | awk '{printf "%s %.1f MB\n", $NF, $5 / 1e6}'

cat "$dir/grid.grd" "$dir/grid_z.grd" "$dir/grid.tif" >/dev/null # warm the cache
echo "== in-process read times (Google Benchmark; compressed on all cores and on one)"
"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "median|Benchmark"

echo "== whole processes, in turn (hyperfine)"
hyperfine -N --warmup 1 --runs 5 --export-json "$dir/plain.json" \
    "cat $dir/grid.grd" "$bench --read $dir/grid.grd" 2>/dev/null | grep -E "Time|Benchmark"
hyperfine -N --warmup 1 --runs 5 --export-json "$dir/packed.json" \
    "gdal_translate -q --config GDAL_NUM_THREADS ALL_CPUS -of MEM $dir/grid.tif /vsimem/x" \
    "$bench --read $dir/grid_z.grd" 2>/dev/null | grep -E "Time|Benchmark"
ratio() { python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('%.2f' % (r[1]['mean'] / r[0]['mean']))" "$1"; }
echo "plain grid / cat: $(ratio "$dir/plain.json") (budget 1.5)"
echo "compressed grid / gdal_translate: $(ratio "$dir/packed.json") (budget 2.0)"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
base=$(peak "$bench" --read /dev/null/none.grd || true)
plain=$(peak "$bench" --read "$dir/grid.grd")
packed=$(peak "$bench" --read "$dir/grid_z.grd")
cells=$((4 * n * n / 1024))
echo "peak memory above the program's own ($base KB): plain $(((plain - base) / 1024)) MB," \
    "compressed $(((packed - base) / 1024)) MB, cells $((cells / 1024)) MB;" \
    "$(awk -v p="$plain" -v b="$base" -v c="$cells" 'BEGIN {printf "%.2f", (p - b) / c}') x the cells (budget 1.1)"
