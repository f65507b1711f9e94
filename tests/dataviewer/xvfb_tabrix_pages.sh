#!/usr/bin/env bash
# Starts tabrix on a MapInfo table under a virtual X server of 1366 x 768, clicks its "MAP" and "Stats"
# tabs as a user would and takes a screenshot of each (PNGs a person can open) once it shows, checking that
# each page shows more than a blank panel. Exits 77 (CTest's "skipped") when a tool it needs or the table is missing.
# Usage: xvfb_tabrix_pages.sh <tabrix executable> <table file> <screenshot prefix>
set -euo pipefail
tabrix=$1
table=$2
prefix=$3

if [ ! -f "$table" ]; then
  echo "SKIP: no table at $table"
  exit 77
fi
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export TABRIX="$tabrix" TABLE="$table" PREFIX="$prefix" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*$(basename "$TABLE")" "$TABRIX" "$TABLE"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  grab_when "$WORK/first.png" root shows_colours 4 || true
  # The tab bar is the first row under the menu bar.
  for page in MAP Stats; do
    grab_after "$PREFIX"_$page.png root tabrix_show_tab "$page" "$window" || echo "the $page page did not show"
  done
  stop_program
'
run_in_display 1366x768 "$session"
for page in MAP Stats; do
  check_colours "${prefix}_$page.png" 4 "the $page page is blank"
done
echo "PASS"
