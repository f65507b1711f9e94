#!/usr/bin/env bash
# MapInfo tables beside GDAL's tools, as whole processes in turn on one core: reading a table of
# 1,000,000 polyline vertices into a layer (one row per vertex) against `ogrinfo -al -q`; writing
# 1,000,000 font points from a CSV against `ogr2ogr -f "MapInfo File"` from the same CSV, with the peak
# memory of both (budgets: at most 0.6 x ogr2ogr's time, at most 2 x its peak memory); and drawing the
# 1,000,000-vertex table into 1600 x 1000 pixels against `gdal_rasterize -ts 1600 1000` (each process
# reads the table and draws it once; the redraw alone is timed inside ours). Also prints the layer's
# memory per vertex. Both sides must read the same features and write the same number of points.
#   bench/mapinfo_vs_gdal.sh [build folder] [core]   (needs bench_mapinfo)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_mapinfo
bench=$build/bench/bench_mapinfo
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bench" --make "$data" "$(sized 1000 5)"
read_report=$(taskset -c "$core" "$bench" --read "$data/lines.tab")
echo "$read_report"
same "features read" "$(echo "$read_report" | sed -nE 's/.*vertices, ([0-9]+) features.*/\1/p')" \
    "$(features "$data/lines.tab")"
in_turn "read against ogrinfo" "$bench --read $data/lines.tab" "ogrinfo -al -q $data/lines.tab"
in_turn "points against ogr2ogr" "$bench --points $data/points.csv $data/ours.tab" \
    "ogr2ogr -f 'MapInfo File' -a_srs EPSG:28354 -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y \
     -oo AUTODETECT_TYPE=YES -oo AUTODETECT_WIDTH=YES -select Name $data/gdal.tab $data/points.csv" \
    --prepare "rm -f $data/gdal.tab $data/gdal.dat $data/gdal.map $data/gdal.id" --peak --runs "${KORVEL_BENCH_RUNS:-3}"
same "points written" "$(features "$data/ours.tab")" "$(features "$data/gdal.tab")"
taskset -c "$core" "$bench" --draw "$data/lines.tab"
in_turn "draw against gdal_rasterize" "$bench --draw $data/lines.tab 1" \
    "gdal_rasterize -q -burn 255 -ot Byte -ts 1600 1000 $data/lines.tab $data/lines.tif" \
    --prepare "rm -f $data/lines.tif"
