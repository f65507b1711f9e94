#!/usr/bin/env bash
# Starts mosvane on a folder of four real grids under a virtual X server, opens the histogram and the
# colour bar from the View menu with the mouse, takes a screenshot (a PNG a person can open) once the
# grids and both show, and checks that the window is there with the grids' folder in its caption and the
# grids drawn. Exits 77
# (CTest's "skipped") when a tool it needs or the grids are missing.
# The window's menu is reached with the mouse at fixed places, so the checks need no window manager.
# Usage: xvfb_mosvane.sh <mosvane executable> <real-data folder> <screenshot file>
set -euo pipefail
mosvane=$1
realdata=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
copy_grids "$realdata" TMI.GRD om_float.grd om_short.grd om_compress.grd
need_tools xvfb-run xwininfo xdotool identify
pick_grabber
# Started on one grid with "Startup Show All Grids": every grid of its folder is drawn.
printf '[General]\nStartUp.ShowAllGrids=True\n' >"$work/config/TRV/Mosvane.ini"

export MOSVANE="$mosvane" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  # Several grids drawn: the caption names their folder.
  start_and_wait_for_window "\"Mosvane [0-9.]* - $WORK/grids" "$MOSVANE" "$WORK/grids/TMI.GRD"
  grab_when "$WORK/grids.png" root shows_colours 64 || echo "the grids are not drawn"
  # View > View Histogram, then View > View Colour Bar, with the mouse as a user would (the window
  # sits at the top left of a display without a window manager), then the mouse over a grid.
  grab_after "$WORK/histogram.png" root choose_from_menu 107 8 150 30 || echo "no histogram showed"
  grab_after "$WORK/colourbar.png" root choose_from_menu 107 8 150 52 || echo "no colour bar showed"
  xdotool mousemove 700 600
  grab_when "$SHOT" root shows_colours 64 || true
  xwininfo -root -tree | grep "Mosvane" | head -1 > "$WORK/main.txt" || true
  stop_program
'
run_in_display 1600x1000 "$session"
cat "$work/main.txt"
check_colours "$shot" 64 "the grids are not drawn"
echo "PASS"
