#!/usr/bin/env bash
# Grid operations as whole processes (warm cache), inputs made once in /tmp: clipping a 5,000 x 5,000
# grid to 5,000 tenements of 20-200 vertices (read, clipped inside, written) against gdal_rasterize
# burning the same MapInfo table onto a float raster of the same geometry (budget: at most 2 x), and
# separating a 2,000 x 2,000 grid by a value grid of 1,000 classes (budget: peak memory under 3 x one
# grid of 16 MB; reading the grid alone is shown for the process's own floor); and the grid tool's
# "Clip" of a 10,000 x 10,000 grid to 200 tenements of 500-5,000 vertices against gdalwarp -cutline on
# an ER Mapper copy of the same grid (budget: at most 2 x), both pinned to one core.
# Usage: gridops_vs_gdal.sh [all|toolclip]
set -euo pipefail
part=${1:-all}
cd "$(dirname "$0")/.."
dir=${KORVEL_GRIDOPS_DIR:-/tmp/korvel_gridops}
mkdir -p "$dir"

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 4 --target bench_gridops >/dev/null
bench=build-bench/bench/bench_gridops
export QT_QPA_PLATFORM=offscreen

if [ "$part" = all ]; then
[ -s "$dir/classes.grd" ] || "$bench" --make "$dir"
[ -s "$dir/tenements.tab" ] || ogr2ogr -q -f "MapInfo File" "$dir/tenements.tab" "$dir/tenements.mif"
cat "$dir/grid.grd" "$dir/tenements.map" >/dev/null # warm the cache

# The same geometry as the grid: 5,000 cells of 25 m from the outer edge at (299987.5, 5999987.5).
hyperfine -N --warmup 1 --runs 5 --export-json "$dir/clip.json" \
    "gdal_rasterize -q -burn 1 -init 0 -ot Float32 -te 299987.5 5999987.5 424987.5 6124987.5 -ts 5000 5000 $dir/tenements.tab $dir/mask.tif" \
    "$bench --clip $dir/grid.grd $dir/tenements.tab $dir/clipped.grd" | grep -E "Time|Benchmark"
python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('clip: ours / gdal_rasterize = %.2f' % (r[1]['mean'] / r[0]['mean']))" "$dir/clip.json"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
one=$((2000 * 2000 * 4 / 1024))
read_kb=$(peak "$bench" --read "$dir/small.grd")
separate_kb=$(peak "$bench" --separate "$dir/small.grd" "$dir/classes.grd")
rm -f "$dir"/small_*.grd
echo "separate: peak $separate_kb kB (reading the grid alone: $read_kb kB; one grid: $one kB; ratio $(python3 -c "print(round($separate_kb / $one, 2))"))"
fi

# The tool's clipping budget. Inputs are made once; both sides run on the same core, one thread each.
[ -s "$dir/big.ers" ] || "$bench" --make-big "$dir"
[ -s "$dir/big_tenements.tab" ] || ogr2ogr -q -f "MapInfo File" "$dir/big_tenements.tab" "$dir/big_tenements.mif"
cat "$dir/big.grd" "$dir/big" "$dir/big_tenements.map" >/dev/null
core=${KORVEL_BENCH_CORE:-2}
export GDAL_NUM_THREADS=1 GDAL_CACHEMAX=1024
hyperfine -N --warmup 0 --runs "${KORVEL_BENCH_RUNS:-3}" --export-json "$dir/toolclip.json" \
    "taskset -c $core gdalwarp -q -overwrite -of ERS -cutline $dir/big_tenements.tab -dstnodata -1e32 -wo NUM_THREADS=1 $dir/big.ers $dir/big_cut.ers" \
    "taskset -c $core $bench --toolclip $dir/big.grd $dir/big_tenements.tab" | grep -E "Time|Benchmark"
python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('tool clip: gdalwarp %.2f s, ours %.2f s, ours / gdalwarp = %.2f' % (r[0]['mean'], r[1]['mean'], r[1]['mean'] / r[0]['mean']))" "$dir/toolclip.json"
