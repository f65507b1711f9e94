#!/usr/bin/env bash
# Survey files to MapInfo tables beside GDAL, as whole processes: a 1,000,000-reading survey of 500
# lines to a flight-path table (no reference tool builds one; its budget is 2 s), and the same 1,000,000
# readings to a point table against `ogr2ogr -f "MapInfo File"` of the same points from CSV, in turn on
# one core with the peak memory of both. Budgets: points at most 0.6 x ogr2ogr's time, peak memory at
# most 2 x ogr2ogr's. Both must write the same number of points.
#   bench/maketab_vs_gdal.sh [build folder] [core]   (needs bench_maketab)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_maketab
bench=$build/bench/bench_maketab
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bench" --make "$data" "$(sized 500 3)" >/dev/null
for run in $(seq "$(sized 3 1)"); do
    echo "flight path, run $run: $(taskset -c "$core" "$bench" --path "$data/survey.csv" "$data/path.tab")"
done
in_turn "survey to points against ogr2ogr" "$bench --points $data/survey.csv $data/ours.tab" \
    "ogr2ogr -f 'MapInfo File' -a_srs EPSG:28354 -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y \
     -oo AUTODETECT_TYPE=YES -oo AUTODETECT_WIDTH=YES -select Link $data/gdal.tab $data/points.csv" \
    --prepare "rm -f $data/gdal.tab $data/gdal.dat $data/gdal.map $data/gdal.id" --peak --runs "${KORVEL_BENCH_RUNS:-3}"
same "points written" "$(features "$data/ours.tab")" "$(features "$data/gdal.tab")"
