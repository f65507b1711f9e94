#!/usr/bin/env bash
# Survey files to MapInfo tables beside GDAL, as whole processes in one run: a 1,000,000-reading survey
# of 500 lines to a flight-path table (no reference tool builds one; its budget is 2 s), and the same
# 1,000,000 readings to a point table against `ogr2ogr -f "MapInfo File"` of the same points from CSV.
# The first hyperfine line of the pair is our program, the second GDAL's.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j 4 --target bench_maketab
export QT_QPA_PLATFORM=offscreen
bench=build-bench/bench/bench_maketab
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bench" --make "$data"
hyperfine -N --warmup 1 --runs 5 "$bench --path $data/survey.csv $data/path.tab"
hyperfine --warmup 1 --runs 5 \
  --prepare "rm -f $data/gdal.tab $data/gdal.dat $data/gdal.map $data/gdal.id" \
  "$bench --points $data/survey.csv $data/ours.tab" \
  "ogr2ogr -f 'MapInfo File' -a_srs EPSG:28354 -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y \
     -oo AUTODETECT_TYPE=YES -oo AUTODETECT_WIDTH=YES -select Link $data/gdal.tab $data/points.csv"
