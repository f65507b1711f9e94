#!/usr/bin/env bash
# A 5,000 x 5,000 Geosoft float grid (100 MB) and a GeoTIFF copy of its cells, made once in /tmp, then
# timed side by side as whole processes (warm cache), in turn and on one core: drawing it with the
# rainbow table against gdaldem color-relief with the same 256 colours, counting its histogram against
# gdalinfo -hist, and shading it (companion written and read back) against gdaldem hillshade. Budgets:
# at most 0.5, 0.5 and 0.7 x.
#   bench/gridrender_vs_gdaldem.sh [build folder] [core]   (needs bench_grids and bench_gridrender)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_grids bench/bench_gridrender
n=${KORVEL_GRID_SIZE:-$(sized 5000 64)}
dir=${KORVEL_GRID_DIR:-$kept/korvel_render}
mkdir -p "$dir"
bench=$build/bench/bench_gridrender
export KORVEL_GRID_DIR="$dir"

if [ ! -s "$dir/grid.grd" ] || [ "$(stat -c %s "$dir/grid.grd")" -ne $((512 + 4 * n * n)) ]; then
    "$build/bench/bench_grids" --make "$dir" "$n"
    rm -f "$dir/grid_z.grd" "$dir/grid.tif"
fi
[ -s "$dir/grid.tif" ] || gdal_translate -q "$dir/grid.ers" "$dir/grid.tif"
"$bench" --colours "$dir/grid.grd" "$dir/colours.txt"
cat "$dir/grid.grd" "$dir/grid.tif" >/dev/null # warm the cache

export GDAL_NUM_THREADS=1
in_turn render "$bench --render $dir/grid.grd" "gdaldem color-relief -q $dir/grid.tif $dir/colours.txt $dir/relief.tif"
in_turn histogram "$bench --hist $dir/grid.grd" "gdalinfo --config GDAL_PAM_ENABLED NO -hist $dir/grid.tif"
in_turn shading "$bench --shade $dir/grid.grd" "gdaldem hillshade -q $dir/grid.tif $dir/hillshade.tif"
