#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server, opens the decay review window from
# the keyboard (Ctrl+E, the View menu's "Decay Plots"), puts it beside the main window so that it covers
# no section, moves the mouse over the sections until the window shows a station, and takes a
# screenshot of the screen and one of the window once it shows more than a blank panel. Checks that the window was fed a station (its title
# names the line) and is not blank. Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_decay.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify
pick_grabber

copy_project "$fixture" '\r\nSectionCount=3\r\nStartup.File=L1030.cdi\r\n'

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  # The window stays on top of the main one: side by side, the mouse reaches the sections.
  place_window "$main" 0 0 900 1150
  window_geometry "$main"
  xdotool mousemove $((X + W / 2)) $((Y + H / 2))
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" ctrl+e
  decay=$(wait_for_window "Inversion")
  if [ -z "$decay" ]; then echo "the decay window did not open"; xwininfo -root -tree; kill "$pid"; exit 1; fi
  place_window "$decay" 910 0 1000 760
  # Down the middle of the main window until a section is under the mouse and the window names its line.
  sweep_until_named "$decay" "Inversion Decay Review: Line" "$W" "$H" "$X" "$Y" || true
  xwininfo -id "$decay" | grep "xwininfo:" >"$WORK/decay.txt"
  grab_when "${SHOT%.png}_window.png" "$decay" shows_colours 8 || true
  grab_screen
  stop_program
'
run_in_display 1920x1200 "$session"
echo "Decay window: $(cat "$work/decay.txt")"
if ! grep -q "Inversion Decay Review: Line" "$work/decay.txt"; then
  echo "FAIL: the decay window was not fed a station by the mouse over a section"
  exit 1
fi
check_colours "${shot%.png}_window.png" 8 "the decay window is blank"
echo "PASS"
