#!/usr/bin/env bash
# A 10,000 x 10,000 Geosoft float grid (400 MB) and its compressed form, made once in /tmp, read as whole
# processes in turn on one core (warm cache): the plain grid against the least a reader that keeps the
# grid must do, dd opening the file and reading it whole into fresh memory of its size with one block;
# the compressed grid against gdal_translate reading a DEFLATE GeoTIFF of the same cells. Budgets:
# plain at most 1.2 x dd, peak memory at most 1.1 x the cells; compressed at most 2 x gdal_translate.
#   bench/grids_vs_cat.sh [build folder] [core]   (needs bench_grids)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_grids
n=${KORVEL_GRID_SIZE:-$(sized 10000 64)}
dir=${KORVEL_GRID_DIR:-$kept/korvel_grids}
mkdir -p "$dir"
bench=$build/bench/bench_grids
export KORVEL_GRID_DIR="$dir"

if [ ! -s "$dir/grid_z.grd" ] || [ "$(stat -c %s "$dir/grid.grd")" -ne $((512 + 4 * n * n)) ]; then
    "$bench" --make "$dir" "$n"
fi
if [ ! -s "$dir/grid.tif" ]; then
    gdal_translate -q -co COMPRESS=DEFLATE -co ZLEVEL=6 -co TILED=YES "$dir/grid.ers" "$dir/grid.tif"
fi
ls -l "$dir"/grid.grd "$dir"/grid_z.grd "$dir"/grid.tif | awk '{printf "%s %.1f MB\n", $NF, $5 / 1e6}'
cat "$dir/grid.grd" "$dir/grid_z.grd" "$dir/grid.tif" >/dev/null # warm the cache

size=$(stat -c %s "$dir/grid.grd")
in_turn "plain grid against dd into fresh memory" "$bench --read $dir/grid.grd" \
    "dd if=$dir/grid.grd of=/dev/null bs=$size count=1 iflag=fullblock status=none" --peak
in_turn "compressed grid against gdal_translate" "$bench --read $dir/grid_z.grd" \
    "gdal_translate -q --config GDAL_NUM_THREADS ALL_CPUS -of MEM $dir/grid.tif /vsimem/x"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
base=$(peak "$bench" --read /dev/null/none.grd || true)
plain=$(peak "$bench" --read "$dir/grid.grd")
packed=$(peak "$bench" --read "$dir/grid_z.grd")
cells=$((4 * n * n / 1024))
echo "peak memory above the program's own ($base KB): plain $(((plain - base) / 1024)) MB," \
    "compressed $(((packed - base) / 1024)) MB, cells $((cells / 1024)) MB;" \
    "$(awk -v p="$plain" -v b="$base" -v c="$cells" 'BEGIN {printf "%.2f", (p - b) / c}') x the cells (budget 1.1)"
