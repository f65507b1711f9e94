#!/usr/bin/env bash
# Starts tabrix on a LAS well log under a virtual X server of 1366 x 768 and clicks its "LAS Plots",
# "Formula Settings" and "TESTING" tabs as a user would, then reaches "Dates" (past the tab bar's end)
# by its tab bar's wheel, taking a screenshot of each page (PNGs a person can open) once it shows and
# checking that none is blank. Exits 77 (CTest's "skipped") when a tool it needs or the log is missing.
# Usage: xvfb_tabrix_welllog.sh <tabrix executable> <LAS file> <screenshot prefix>
set -euo pipefail
tabrix=$1
table=$2
prefix=$3

if [ ! -f "$table" ]; then
  echo "SKIP: no LAS file at $table"
  exit 77
fi
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$(dirname "$prefix")"
chmod 700 "$work/runtime"
export TABRIX="$tabrix" TABLE="$table" PREFIX="$prefix" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*$(basename "$TABLE")" "$TABRIX" "$TABLE"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  # A log opens on its LAS Plots page: the first click shows the page that is there.
  tabrix_show_tab "LAS Plots" "$window"
  grab_when "$PREFIX"_LAS_Plots.png root shows_colours 4 || true
  for page in "Formula Settings" TESTING Dates; do
    grab_after "$PREFIX"_${page// /_}.png root tabrix_show_tab "$page" "$window" || echo "the $page page did not show"
  done
  stop_program
'
run_in_display 1366x768 "$session"
for page in LAS_Plots Formula_Settings TESTING Dates; do
  check_colours "${prefix}_$page.png" 4 "the $page page is blank"
done
echo "PASS"
