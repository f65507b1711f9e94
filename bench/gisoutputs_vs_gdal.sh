#!/usr/bin/env bash
# The table viewer's GIS outputs beside GDAL's tools, as whole processes in turn on one core, on the
# viewer's 1,000,000-row survey CSV: the point table of every column (loading, statistics and writing)
# against `ogr2ogr -f "MapInfo File"` from the same CSV (budget: at most 1.5 x; ogr2ogr types and sizes
# its fields from the whole file as ours does: with every column a 254-character text its .dat passes 2 GB
# and it stops at row 401,325), and the records inside
# 50 polygons streamed from the CSV against `ogr2ogr -clipsrc polys.tab` (budget: at most 0.5 x, the same
# records kept; the polygons lie side by side). Then, timed inside: flight paths of 500 lines from the data grid (under 2 s)
# and a 10,000 x 10,000 grid sampled at 1,000,000 rows (under 300 ms).
#   bench/gisoutputs_vs_gdal.sh [build folder] [core]   (needs bench_gisoutputs)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_gisoutputs
bench=$build/bench/bench_gisoutputs
python=/usr/bin/python3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$python" bench/make_tabrix_csv.py "$data/survey.csv" "$(sized 1000000 200)" 20 3
"$bench" make-polygons "$data/survey.csv" "$data/polys.tab" 50

in_turn "all columns against ogr2ogr" "$bench allcolumns $data/survey.csv $data/ours.tab" \
    "ogr2ogr -f 'MapInfo File' -oo X_POSSIBLE_NAMES=East -oo Y_POSSIBLE_NAMES=North -a_srs EPSG:28353 \
     -oo AUTODETECT_TYPE=YES -oo AUTODETECT_WIDTH=YES -oo AUTODETECT_SIZE_LIMIT=0 $data/gdal.tab $data/survey.csv" \
    --prepare "rm -f $data/gdal.tab $data/gdal.dat $data/gdal.map $data/gdal.id" --runs "${KORVEL_BENCH_RUNS:-3}"
same "points of every column written" "$(features "$data/ours.tab")" "$(features "$data/gdal.tab")"
in_turn "inside polygons against ogr2ogr -clipsrc" "$bench inside $data/survey.csv $data/polys.tab $data/inside.csv" \
    "ogr2ogr -f CSV -oo X_POSSIBLE_NAMES=East -oo Y_POSSIBLE_NAMES=North -clipsrc $data/polys.tab \
     $data/clipped.csv $data/survey.csv" \
    --prepare "rm -f $data/clipped.csv" --runs "${KORVEL_BENCH_RUNS:-3}"
# The same records: line, east and north of each, sorted, against those GDAL keeps.
keys() { tail -n +2 "$1" | tr -d '\r"' | awk -F, '{ printf "%s,%.2f,%.2f\n", $1, $2, $3 }' | sort; }
keys "$data/inside.csv" >"$data/ours.keys"
keys "$data/clipped.csv" >"$data/gdal.keys"
echo "records kept: ours $(wc -l <"$data/ours.keys"), ogr2ogr $(wc -l <"$data/gdal.keys")"
cmp -s "$data/ours.keys" "$data/gdal.keys" || { echo "FAIL: not the same records kept"; exit 1; }

for run in $(seq "$(sized 3 1)"); do taskset -c "$core" "$bench" flightpaths $(sized "500 2000" "3 20") "$data/paths.tab"; done
for run in $(seq "$(sized 3 1)"); do taskset -c "$core" "$bench" sample $(sized "10000 10000 1000000" "100 80 1000"); done
