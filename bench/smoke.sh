#!/usr/bin/env bash
# Runs one benchmark program once at its smallest size: a check that it still builds and runs, not a
# timing. The Google Benchmark programs run the first (smallest) case of every benchmark with the least
# time the benchmark allows; the whole-process ones run each mode on a small input made here.
#   bench/smoke.sh <benchmark program> <source folder>
set -euo pipefail
bench=$1
source=$2
name=$(basename "$bench")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work" KORVEL_SETTINGS_DIR="$work/settings" QT_QPA_PLATFORM=offscreen
fixtures="$source/tests/fixtures"
bin=$(dirname "$bench")

# Every benchmark's first case, once.
google() {
    local cases
    cases=$("$bench" --benchmark_list_tests=true | awk -F/ '!seen[$1]++' | sed 's/[][().*+?^$|\\]/\\&/g' |
        paste -sd'|')
    [ -n "$cases" ] || { echo "$name lists no benchmarks"; exit 1; }
    "$bench" --benchmark_filter="^($cases)\$" --benchmark_min_time=0.000001 "$@"
}

# A small survey table: Line, X, Y and a value.
printf 'Line,X,Y,Mag\n' >"$work/survey.csv"
for line in 100 200; do
    for k in 0 1 2 3 4; do printf '%s,%s,%s,%s.5\n' "$line" "$((500000 + 10 * k))" "$((7000000 + line))" "$k"; done
done >>"$work/survey.csv"

case "$name" in
bench_filegrid) KORVEL_FILEGRID_CSV="$work/survey.csv" google ;;
bench_display)
    # Small projects in place of the survey-sized ones, and one redraw.
    "$bin/../make_project" "$work/eleven" --lines 11 --stations 60 --layers 30 >/dev/null
    "$bin/../make_project" "$work/open" --lines 3 --stations 60 --layers 30 --layout flat >/dev/null
    KORVEL_DISPLAY_LINES="$work/eleven" KORVEL_DISPLAY_LINES_LONG="$work/eleven" \
        KORVEL_OPEN_PROJECT="$work/open" KORVEL_REDRAWS=1 google
    ;;
bench_planmap) KORVEL_PLAN_LINES=3 KORVEL_PLAN_NODES=60 google ;;
bench_grids | bench_gridrender)
    "$bin/bench_grids" --make "$work" 16
    KORVEL_GRID_DIR="$work" google
    ;;
bench_exports) KORVEL_EXPORT_LINES="1 2" KORVEL_EXPORT_SAMPLE="$work/sample.csv" google ;;
bench_gridops)
    "$bin/bench_grids" --make "$work" 16
    "$bench" --read "$work/grid.grd"
    "$bench" --clip "$work/grid.grd" "$fixtures/mapinfo/parts.mif" "$work/clipped.grd"
    "$bench" --separate "$work/grid.grd" "$work/grid.grd"
    ;;
bench_mapinfo)
    "$bench" --points "$work/survey.csv" "$work/points.tab"
    "$bench" --read "$work/points.tab"
    "$bench" --draw "$work/points.tab" 1
    ;;
bench_maketab)
    "$bench" --path "$work/survey.csv" "$work/path.tab"
    "$bench" --points "$work/survey.csv" "$work/points.tab"
    ;;
bench_gisoutputs)
    "$bench" allcolumns "$work/survey.csv" "$work/all.tab"
    "$bench" make-polygons "$work/survey.csv" "$work/polys.tab" 5
    "$bench" inside "$work/survey.csv" "$work/polys.tab" "$work/inside.csv"
    "$bench" flightpaths 3 20 "$work/paths.tab"
    "$bench" sample 100 80 1000
    ;;
bench_mosvane)
    "$bench" make "$work" 16
    "$bench" open "$work"
    ;;
bench_tabrix)
    "$bench" open "$work/survey.csv"
    "$bench" sort "$work/survey.csv" 3
    "$bench" xlsx "$work/survey.csv" "$work/survey.xlsx"
    "$bench" analysis "$work/survey.csv"
    ;;
bench_xyplot)
    "$bench" make "$work/points.bin" 20000
    "$bench" render "$work/points.bin" "$work/points.png"
    "$bench" plot "$work/survey.csv" 1 2 3 100
    ;;
bench_tabrixprofiles)
    "$bench" make-tem "$work/tem.csv" 200 5
    "$bench" tem "$work/tem.csv" 5 3
    "$bench" make-multi "$work/multi.csv" "$work/multi.bin" 2000
    "$bench" multi "$work/multi.csv" "$work/multi.png"
    ;;
bench_charts)
    "$bench" line "$work/survey.csv" 1 2 2
    "$bench" las-make "$work/well.las" 200 3
    "$bench" las "$work/well.las" 5
    "$bench" histogram "$work/survey.csv" 3 64
    ;;
bench_welllog)
    "$bench" make "$work/log.csv" 200
    "$bench" save-las "$work/log.csv" "$work/log.las"
    "$bench" columns "$work/log.csv"
    ;;
bench_viewertools)
    "$bench" make-mesh "$work/mesh" 12 6
    "$bench" bounds "$work/mesh"
    "$bench" make-holes "$work/holes.csv" 500
    "$bench" composite "$work/holes.csv"
    "$bench" make-workspace "$work/wor" 20
    "$bench" workspace "$work/wor"
    ;;
bench_linefiles)
    "$bench" make-slices "$work/slices" 2 50
    "$bench" combine "$work/slices" "$work/combined.csv"
    "$bin/../make_project" "$work/src" --lines 1 --stations 50 --layers 30 --channels 5 >/dev/null
    "$bench" link-lines "$work/lines" "$work/src/L1000.cdi" 3
    "$bench" limited "$work/lines"
    "$bench" write "$work/lines" 3
    ;;
bench_filetools)
    "$bench" split "$work/survey.csv" 0
    "$bench" split "$work/survey.csv" 0 append
    "$bench" gdf "$work/survey.csv" "$work/survey.DAT"
    printf 'note\n$Rx 1\n$MEM: 5\nTime,V\n0.1,2\n \n$Rx 2\n$MEM: 6\nTime,V\n0.2,3\n' >"$work/blocks.txt"
    "$bench" shred "$work/blocks.txt"
    ;;
bench_alllinesexports)
    for command in tau slices-memory slices-disk models-long models-wide conductance pcdiff; do
        "$bench" "$command" "$source/examples/demo" 2 "$work/out"
    done
    ;;
bench_interpolate)
    cp -r "$source/examples/demo" "$work/demo"
    "$bench" "$work/demo" disk 1
    ;;
bench_interprepairs)
    cp -r "$source/examples/demo" "$work/demo"
    "$bench" seed "$work/demo"
    "$bench" correct "$work/demo"
    "$bench" load "$work/demo"
    ;;
bench_planraster)
    "$bench" make "$work/plan.bmp" 400 300
    "$bench" save "$work/plan.bmp" "$work/plan.jpg"
    ;;
bench_forwardmodel)
    "$bench" make "$work/line" 50
    "$bench" alter "$work/line"
    ;;
bench_invsetup)
    "$bench" make-line "$work/L1.mdb" 50 5
    "$bench" load "$work/L1.mdb"
    "$bench" update "$work/L1.mdb"
    "$bench" queue "$work/L1.mdb"
    "$bench" make-lines "$work/lines" 3
    "$bench" save-new "$work/lines"
    ;;
*) google ;;
esac
