#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server of the small screen size (1366 x 768),
# opens the "Print" tab by clicking it, then clicks "Print Preview" and takes a screenshot of the
# window before and after, each once the window shows it. Checks that the click drew the sheet: the
# preview shows its silver frame.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_print.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool compare convert
pick_grabber

copy_project "$fixture" '\r\nSectionCount=3\r\n'

# The number of pixels of the sheet's silver frame (0xC0C0C0) in the preview area right of the options
# of the screenshot $1.
silver_pixels='
silver_pixels() {
  local n
  n=$(convert "$1" -crop 800x600+500+100 -fill black +opaque "rgb(192,192,192)" -fill white -opaque "rgb(192,192,192)" \
    -format "%[fx:mean*w*h]" info: 2>/dev/null || echo 0)
  echo "${n%.*}"
}
'
eval "$silver_pixels"

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session=$silver_pixels'
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  place_window "$main" 0 0 1366 768
  # The tabs lie at the top left of the window and the preview button under the option sheets, where
  # the window size does not move them; the status bar takes two rows at this width, and the line bar
  # two with the down-hole log of the demo (the tabs move down, the preview button stays).
  click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
  before=$(window_sum "$main")
  click 184 87
  grab_when "${SHOT%.png}_page.png" "$main" shows_change "$before" || echo "the Print page did not show"
  click 240 583
  # The sheet brings the review windows to its line and prints their charts: on a busy machine that
  # takes a while.
  shows_sheet() { [ "$(silver_pixels "$1")" -ge 500 ]; }
  grab_when "$SHOT" "$main" shows_sheet || true
  stop_program
'
run_in_display 1366x768 "$session"
echo "Screenshot: $shot"
silver=$(silver_pixels "$shot")
if [ "$silver" -lt 500 ]; then
  echo "FAIL: the preview shows no sheet (silver pixels: $silver)"
  exit 1
fi
echo "PASS"
