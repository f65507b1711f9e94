#!/usr/bin/env bash
# A 4,000 x 3,000 plan map picture made once in /tmp, then timed side by side as whole processes (warm
# cache), in turn and on one core: saved as JPEG of quality 100 with its raster table and the colour
# bar's two files, against gdal_translate writing a JPEG of quality 100 from the same picture.
# Budget: at most 1.5 x. Both must hold the same picture.
#   bench/planraster_vs_gdal.sh [build folder] [core]   (needs bench_planraster)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_planraster
dir=${KORVEL_PLAN_DIR:-$kept/korvel_planraster}
mkdir -p "$dir"
bench=$build/bench/bench_planraster
[ -s "$dir/plan.bmp" ] || "$bench" make "$dir/plan.bmp" $(sized "4000 3000" "400 300")
cat "$dir/plan.bmp" >/dev/null # warm the cache

export GDAL_NUM_THREADS=1
in_turn jpeg "$bench save $dir/plan.bmp $dir/ours.jpg" \
    "gdal_translate -q -of JPEG -co QUALITY=100 $dir/plan.bmp $dir/reference.jpg"
# The same picture: its size, and its pixels within what JPEG's rounding allows.
same "picture size" "$(identify -format '%w x %h' "$dir/ours.jpg")" "$(identify -format '%w x %h' "$dir/reference.jpg")"
same "mean difference of the pixels (of 1)" "$(compare -metric MAE "$dir/ours.jpg" "$dir/reference.jpg" null: 2>&1 |
    sed -nE 's/.*\((.*)\)/\1/p')" 0 0.01
