#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server of the small screen size (1366 x 768),
# opens the "Tools" tab and then the "Depth / RL Slices", "Tau" and "Conductance" pages by clicking
# their tabs, and takes a screenshot of the window on each once it shows another page and has settled.
# Checks that each click showed another page.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_alllines.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool compare identify
pick_grabber

copy_project "$fixture" '\r\nSectionCount=1\r\n'

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  place_window "$main" 0 0 1366 768
  # The tabs lie at the top left of the window, where the window size does not move them, below the
  # second row of the line bar with the down-hole log of the demo.
  click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
  # The page $1 into its screenshot once the window shows another page than before the click.
  page_shot() {
    grab_when "${SHOT%.png}_$1.png" "$main" shows_change "$before" || echo "FAIL: the $1 page did not show"
    before=$(window_sum "$main")
  }
  before=$(window_sum "$main")
  click 88 85
  click 669 120
  page_shot slices
  click 754 120
  page_shot tau
  click 828 120
  page_shot conductance
  stop_program
'
run_in_display 1366x768 "$session"
for page in slices tau conductance; do echo "Screenshot: ${shot%.png}_$page.png"; done
differ() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
if ! differ "${shot%.png}_slices.png" "${shot%.png}_tau.png" ||
  ! differ "${shot%.png}_tau.png" "${shot%.png}_conductance.png"; then
  echo "FAIL: the tabs did not change the page"
  exit 1
fi
echo "PASS"
