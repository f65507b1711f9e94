#!/usr/bin/env bash
# Grid operations as whole processes (warm cache), inputs made once in /tmp: clipping a 5,000 x 5,000
# grid to 5,000 tenements of 20-200 vertices (read, clipped inside, written) against gdal_rasterize
# burning the same MapInfo table onto a float raster of the same geometry (budget: at most 2 x), and
# separating a 2,000 x 2,000 grid by a value grid of 1,000 classes (budget: peak memory under 3 x one
# grid of 16 MB; reading the grid alone is shown for the process's own floor); and the grid tool's
# "Clip" of a 10,000 x 10,000 grid to 200 tenements of 500-5,000 vertices against gdalwarp -cutline on
# an ER Mapper copy of the same grid (budget: at most 2 x). Each pair runs in turn on one core.
#   bench/gridops_vs_gdal.sh [build folder] [core] [all|toolclip]   (needs bench_gridops)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_gridops
part=${1:-all}
dir=${KORVEL_GRIDOPS_DIR:-/tmp/korvel_gridops}
mkdir -p "$dir"

bench=$build/bench/bench_gridops
export GDAL_NUM_THREADS=1

if [ "$part" = all ]; then
[ -s "$dir/classes.grd" ] || "$bench" --make "$dir"
[ -s "$dir/tenements.tab" ] || ogr2ogr -q -f "MapInfo File" "$dir/tenements.tab" "$dir/tenements.mif"
cat "$dir/grid.grd" "$dir/tenements.map" >/dev/null # warm the cache

# The same geometry as the grid: 5,000 cells of 25 m from the outer edge at (299987.5, 5999987.5).
in_turn "clip against gdal_rasterize" "$bench --clip $dir/grid.grd $dir/tenements.tab $dir/clipped.grd" \
    "gdal_rasterize -q -burn 1 -init 0 -ot Float32 -te 299987.5 5999987.5 424987.5 6124987.5 -ts 5000 5000 $dir/tenements.tab $dir/mask.tif"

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
export GDAL_CACHEMAX=1024
in_turn "tool clip against gdalwarp -cutline" "$bench --toolclip $dir/big.grd $dir/big_tenements.tab" \
    "gdalwarp -q -overwrite -of ERS -cutline $dir/big_tenements.tab -dstnodata -1e32 -wo NUM_THREADS=1 $dir/big.ers $dir/big_cut.ers" \
    --warmup 0 --runs "${KORVEL_BENCH_RUNS:-3}"
