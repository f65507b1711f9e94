#!/usr/bin/env bash
# Starts tabrix under a virtual X server of 1366 x 768 on a real LAS well log (it opens on its LAS Plots
# page with every log plotted) and then on a real survey, whose LINE PLOT and Histogram pages are reached
# by clicking their tabs and a column as a user would; a screenshot of each page is kept, taken once the
# page shows and has settled, and each must show more than a blank panel. Exits 77 (CTest's "skipped") when a tool it needs or a file is missing.
# Usage: xvfb_tabrix_charts.sh <tabrix executable> <LAS file> <survey file> <screenshot prefix>
set -euo pipefail
tabrix=$1
las=$2
survey=$3
prefix=$4

for file in "$las" "$survey"; do
  if [ ! -f "$file" ]; then
    echo "SKIP: no file at $file"
    exit 77
  fi
done
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$(dirname "$prefix")"
chmod 700 "$work/runtime"
export TABRIX="$tabrix" LAS="$las" SURVEY="$survey" PREFIX="$prefix" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  place() {
    window=$(xdotool search --name "Tabrix: v" | head -1)
    place_window "$window" 0 0 1366 768
  }
  start_and_wait_for_window "\"Tabrix: v.*$(basename "$LAS")" "$TABRIX" "$LAS"
  place
  grab_when "$PREFIX"_las.png root shows_colours 4 || true
  stop_program

  start_and_wait_for_window "\"Tabrix: v.*$(basename "$SURVEY")" "$TABRIX" "$SURVEY"
  place
  grab_after "$WORK/page.png" root tabrix_show_tab "LINE PLOT" "$window" || echo "the LINE PLOT page did not show"
  # The third column of the left-axis list.
  grab_after "$PREFIX"_line.png root xdotool mousemove --window "$window" 49 123 click 1 || echo "no line plotted"
  grab_after "$WORK/page.png" root tabrix_show_tab Histogram "$window" || echo "the Histogram page did not show"
  # The third column of the histogram list.
  grab_after "$PREFIX"_histogram.png root xdotool mousemove --window "$window" 40 96 click 1 || echo "no histogram"
  stop_program
'
run_in_display 1366x768 "$session"
for page in las line histogram; do
  check_colours "${prefix}_$page.png" 4 "the $page page is blank"
done
echo "PASS"
