#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server of 1366x768 with eleven slice files in
# it, opens the "Tools" tab and on it the "File Tools" page (its cleaning list filtered, a file
# clicked) and the "Depth / RL Slices" page (the slice files filtered, the first clicked, the label
# taken from characters 10 to 13), and takes a screenshot of each once the screen shows it. The clicks go
# to where this layout of the window puts the tabs and buttons (a new page in front of these moves them);
# the program takes them in order, each on the page the one before showed. Checks that both
# pages show something other than an empty window.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_linefiles.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify cmp
pick_grabber

copy_project "$fixture" '\r\nSectionCount=1\r\n'
for value in 0070 0080 0090 0100 0110 0120 0130 0140 0150 0160 0170; do
  awk -F, -v v="$value" 'BEGIN {
      printf "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n" }
    NR > 1 { printf "%s,%d,%d,%.1f,%.1f,0,0,2,%.3f,10.00,3,0.50\r\n", $1, int($7), v, $7, $8, 10 + (NR * 7) % 300 }' \
    "$work/project/L1000.cdi" >"$work/project/RL_Slice_$value.csv"
done

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  window_geometry "$main"
  click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
  file_tools() {
    click 89 64    # the "Tools" tab
    click 448 99   # "File Tools"
    click 454 188  # its "Filter"
    click 120 218  # the first file: its field names fill both lists
  }
  slices() {
    click 550 99   # "Depth / RL Slices"
    click 454 294  # the combiner'"'"'s "Filter"
    xdotool mousemove $((X + 400)) $((Y + 598)) click --repeat 3 1; xdotool type 10
    xdotool mousemove $((X + 880)) $((Y + 598)) click --repeat 3 1; xdotool type 4
    click 120 389  # the sixth slice file, RL_Slice_0120.csv: the sorted list starts there
  }
  grab_after "${SHOT%.png}_filetools.png" root file_tools || echo "the File Tools page did not show"
  grab_after "${SHOT%.png}_slices.png" root slices || echo "the Depth / RL Slices page did not show"
  stop_program
'
run_in_display 1366x768 "$session"
for page in filetools slices; do
  check_colours "${shot%.png}_$page.png" 8 "the $page page shows nothing"
done
if cmp -s "${shot%.png}_filetools.png" "${shot%.png}_slices.png"; then
  echo "FAIL: the two pages look the same"
  exit 1
fi
echo "Screenshots: ${shot%.png}_filetools.png ${shot%.png}_slices.png"
echo "PASS"
