#!/usr/bin/env bash
# MapInfo tables beside GDAL's tools, as whole processes in one run: reading a table of 1,000,000
# polyline vertices into a layer (one row per vertex) against `ogrinfo -al -q`, and writing 1,000,000
# font points from a CSV against `ogr2ogr -f "MapInfo File"` from the same CSV, and drawing the
# 1,000,000-vertex table into 1600 x 1000 pixels against `gdal_rasterize -ts 1600 1000` (each process
# reads the table and draws it once; the redraw alone is timed inside ours). The first hyperfine
# line of each pair is our program, the second GDAL's. Also prints the layer's memory per vertex.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 4 --target bench_mapinfo
export QT_QPA_PLATFORM=offscreen
bench=build-bench/bench/bench_mapinfo
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bench" --make "$data"
"$bench" --read "$data/lines.tab"
hyperfine -N --warmup 1 --runs 5 \
  "$bench --read $data/lines.tab" \
  "ogrinfo -al -q $data/lines.tab"
"$bench" --points "$data/points.csv" "$data/ours.tab"
hyperfine --warmup 1 --runs 5 \
  --prepare "rm -f $data/gdal.tab $data/gdal.dat $data/gdal.map $data/gdal.id" \
  "$bench --points $data/points.csv $data/ours.tab" \
  "ogr2ogr -f 'MapInfo File' -a_srs EPSG:28354 -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y \
     -oo AUTODETECT_TYPE=YES -oo AUTODETECT_WIDTH=YES -select Name $data/gdal.tab $data/points.csv"
"$bench" --draw "$data/lines.tab"
hyperfine -N --warmup 1 --runs 5 --prepare "rm -f $data/lines.tif" \
  "$bench --draw $data/lines.tab 1" \
  "gdal_rasterize -q -burn 255 -ot Byte -ts 1600 1000 $data/lines.tab $data/lines.tif"
