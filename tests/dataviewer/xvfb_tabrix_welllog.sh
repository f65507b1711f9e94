#!/usr/bin/env bash
# Starts tabrix on a LAS well log under a virtual X server of 1366 x 768 and clicks its "LAS Plots",
# "Formula Settings" and "TESTING" tabs as a user would, then reaches "Dates" (past the tab bar's end)
# from the keyboard, taking a screenshot of each page (PNGs a person can open) and checking that none
# is blank. Exits 77 (CTest's "skipped") when a tool it needs or the log is missing.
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
need_tools xvfb-run xwininfo xdotool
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
  sleep 1
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  for page in "LAS Plots" "Formula Settings" TESTING Dates; do
    tabrix_show_tab "$page" "$window"
    sleep 1.5
    SHOT="$PREFIX"_${page// /_}.png
    grab_screen
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
run_in_display 1366x768 "$session"
for page in LAS_Plots Formula_Settings TESTING Dates; do
  check_colours "${prefix}_$page.png" 4 "the $page page is blank"
done
echo "PASS"
