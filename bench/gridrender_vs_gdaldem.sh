#!/usr/bin/env bash
# A 5,000 x 5,000 Geosoft float grid (100 MB) and a GeoTIFF copy of its cells, made once in /tmp, then
# timed side by side as whole processes (warm cache): drawing it with the rainbow table against gdaldem
# color-relief with the same 256 colours, counting its histogram against gdalinfo -hist, and shading it
# (companion written and read back) against gdaldem hillshade. Budgets: at most 0.5, 0.5 and 1.0 x.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${KORVEL_GRID_SIZE:-5000}
dir=${KORVEL_GRID_DIR:-/tmp/korvel_render}
mkdir -p "$dir"

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 4 --target bench_grids bench_gridrender >/dev/null
bench=build-bench/bench/bench_gridrender
export QT_QPA_PLATFORM=offscreen KORVEL_GRID_DIR="$dir"

if [ ! -s "$dir/grid.grd" ] || [ "$(stat -c %s "$dir/grid.grd")" -ne $((512 + 4 * n * n)) ]; then
    build-bench/bench/bench_grids --make "$dir" "$n"
    rm -f "$dir/grid_z.grd" "$dir/grid.tif"
fi
[ -s "$dir/grid.tif" ] || gdal_translate -q "$dir/grid.ers" "$dir/grid.tif"
"$bench" --colours "$dir/grid.grd" "$dir/colours.txt"
cat "$dir/grid.grd" "$dir/grid.tif" >/dev/null # warm the cache

run() { # name, ours, reference
    hyperfine -N --warmup 1 --runs 5 --export-json "$dir/$1.json" "$3" "$2" 2>/dev/null | grep -E "Time|Benchmark"
    python3 -c "import json,sys; r=json.load(open(sys.argv[1]))['results']; print('%s: ours / reference = %.2f' % (sys.argv[2], r[1]['mean'] / r[0]['mean']))" "$dir/$1.json" "$1"
}
run render "$bench --render $dir/grid.grd" "gdaldem color-relief -q $dir/grid.tif $dir/colours.txt $dir/relief.tif"
run histogram "$bench --hist $dir/grid.grd" "gdalinfo --config GDAL_PAM_ENABLED NO -hist $dir/grid.tif"
run shading "$bench --shade $dir/grid.grd" "gdaldem hillshade -q $dir/grid.tif $dir/hillshade.tif"
