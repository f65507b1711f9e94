#!/usr/bin/env bash
# Grid operations as whole processes (warm cache), inputs made once in /tmp: clipping a 5,000 x 5,000
# grid to 5,000 tenements of 20-200 vertices (read, clipped inside, written) against gdal_rasterize
# burning the same MapInfo table onto a float raster of the same geometry (budget: at most 2 x), and
# separating a 2,000 x 2,000 grid by a value grid of 1,000 classes (budget: peak memory under 3 x one
# grid of 16 MB; reading the grid alone is shown for the process's own floor); and the grid tool's
# "Clip" of a 10,000 x 10,000 grid to 200 tenements of 500-5,000 vertices against gdalwarp -cutline on
# an ER Mapper copy of the same grid (budget: at most 2 x). Each pair runs in turn on one core. Both
# sides of each clip must keep the same cells.
#   bench/gridops_vs_gdal.sh [build folder] [core] [all|toolclip]   (needs bench_gridops)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_gridops
part=${1:-all}
dir=${KORVEL_GRIDOPS_DIR:-$kept/korvel_gridops}
mkdir -p "$dir"
# Cells a side: the grid to clip, the grid to separate, the tool's grid; and the tenements of each clip.
n=$(sized 5000 200)
m=$(sized 2000 100)
big=$(sized 10000 300)
tenements=$(sized 5000 50)
big_tenements=$(sized 200 4)

bench=$build/bench/bench_gridops
export GDAL_NUM_THREADS=1
python=/usr/bin/python3

# sized_as <grid> <cells a side>: the grid is there with that many cells (inputs of another size are made again).
sized_as() { [ -s "$1" ] && [ "$(stat -c %s "$1")" -eq $((512 + 4 * $2 * $2)) ]; }
# kept_cells <what bench_gridops printed>: the count of cells with a value it kept.
kept_cells() { sed -nE 's/.*: ([0-9]+) cells? with a value kept.*/\1/p' <<<"$1"; }
# cells_where <raster> <python test of the array a>: how many of the raster's cells pass the test.
cells_where() {
    "$python" - "$1" "$2" <<'PY'
import sys
from osgeo import gdal
a = gdal.Open(sys.argv[1]).ReadAsArray()
print(int(eval(sys.argv[2]).sum()))
PY
}

if [ "$part" = all ]; then
if ! sized_as "$dir/grid.grd" "$n" || ! sized_as "$dir/classes.grd" "$m"; then
    "$bench" --make "$dir" "$n" "$tenements" "$m"
    rm -f "$dir"/tenements.{tab,map,dat,id}
fi
[ -s "$dir/tenements.tab" ] || ogr2ogr -q -f "MapInfo File" "$dir/tenements.tab" "$dir/tenements.mif"
cat "$dir/grid.grd" "$dir/tenements.map" >/dev/null # warm the cache

# The same geometry as the grid: cells of 25 m from the outer edge at (299987.5, 5999987.5).
edge="299987.5 5999987.5 $(awk -v n="$n" 'BEGIN {printf "%.1f %.1f", 299987.5 + 25 * n, 5999987.5 + 25 * n}')"
in_turn "clip against gdal_rasterize" "$bench --clip $dir/grid.grd $dir/tenements.tab $dir/clipped.grd" \
    "gdal_rasterize -q -burn 1 -init 0 -ot Float32 -te $edge -ts $n $n $dir/tenements.tab $dir/mask.tif"
same "cells kept inside the tenements" \
    "$(kept_cells "$("$bench" --clip "$dir/grid.grd" "$dir/tenements.tab" "$dir/clipped.grd")")" \
    "$(cells_where "$dir/mask.tif" 'a == 1')"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }
one=$((m * m * 4 / 1024))
read_kb=$(peak "$bench" --read "$dir/small.grd")
separate_kb=$(peak "$bench" --separate "$dir/small.grd" "$dir/classes.grd")
rm -f "$dir"/small_*.grd
[[ "$read_kb $separate_kb" =~ ^[0-9]+\ [0-9]+$ ]] || { echo "FAIL: no peak memory read: '$read_kb' '$separate_kb'"; exit 1; }
echo "separate: peak $separate_kb kB (reading the grid alone: $read_kb kB; one grid: $one kB; ratio $("$python" -c "print(round($separate_kb / $one, 2))"))"
fi

# The tool's clipping budget. Inputs are made once; both sides run on the same core, one thread each.
if ! sized_as "$dir/big.grd" "$big" || [ ! -s "$dir/big.ers" ]; then
    "$bench" --make-big "$dir" "$big" "$big_tenements"
    rm -f "$dir"/big_tenements.{tab,map,dat,id}
fi
[ -s "$dir/big_tenements.tab" ] || ogr2ogr -q -f "MapInfo File" "$dir/big_tenements.tab" "$dir/big_tenements.mif"
cat "$dir/big.grd" "$dir/big" "$dir/big_tenements.map" >/dev/null
export GDAL_CACHEMAX=1024
in_turn "tool clip against gdalwarp -cutline" "$bench --toolclip $dir/big.grd $dir/big_tenements.tab" \
    "gdalwarp -q -overwrite -of ERS -cutline $dir/big_tenements.tab -dstnodata -1e32 -wo NUM_THREADS=1 $dir/big.ers $dir/big_cut.ers" \
    --warmup 0 --runs "${KORVEL_BENCH_RUNS:-3}"
same "cells kept inside the tool's tenements" \
    "$(kept_cells "$("$bench" --toolclip "$dir/big.grd" "$dir/big_tenements.tab")")" \
    "$(cells_where "$dir/big_cut.ers" 'a > -1e31')"
