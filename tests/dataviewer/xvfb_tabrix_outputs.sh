#!/usr/bin/env bash
# Starts tabrix under a virtual X server of 1366 x 768 on a small survey table and shows its "Output
# Tools" page (the vector table's column pickers chosen by keyboard, the save button and the progress
# memo) and its
# "MapInfo" menu opened, each taken once it shows. Keeps both screenshots (PNG files a person can open)
# and checks that the menu is drawn over the page. Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_tabrix_outputs.sh <tabrix executable> <screenshot file prefix>
set -euo pipefail
tabrix=$1
prefix=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool convert compare
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
printf 'Line,East,North,East2,North2\r\n100,500000,7000000,500100,7000050\r\n100,500100,7000050,500200,7000000\r\n' \
  >"$work/survey.csv"

export TABRIX="$tabrix" WORK="$work" GRABBER="$grabber" TABLE="$work/survey.csv"
export PAGE_SHOT="${prefix}_page.png" MENU_SHOT="${prefix}_menu.png"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*survey.csv" "$TABRIX" "$TABLE"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  grab_after "$WORK/page.png" root tabrix_show_tab "Output Tools" || echo "the Output Tools page did not show"
  # Start X1 "East" and Start Y1 "North": the end pickers follow (X2 East, Y2 the next column). Each
  # picker list is chosen from once it has dropped down, and has closed before the next.
  popup_closed() { ! popup_shown "$pid"; }
  for at in "173 96" "418 96"; do
    xdotool mousemove $at click 1
    wait_until 60 popup_shown "$pid" || echo "the picker at $at did not drop down"
    xdotool key Down
    if [ "$at" = "418 96" ]; then xdotool key Down; fi
    xdotool key Return
    wait_until 60 popup_closed || echo "the picker at $at did not close"
  done
  grab_when "$PAGE_SHOT" root shows_colours 4 || true
  # The menu bar: File, Tools, MapInfo.
  xdotool key alt+m
  wait_until 60 popup_shown "$pid" || echo "the MapInfo menu did not drop down"
  grab_when "$MENU_SHOT" root shows_colours 4 || true
  stop_program
'
run_in_display 1366x768 "$session"
changed=$(compare -metric AE "$PAGE_SHOT" "$MENU_SHOT" null: 2>&1 || true)
echo "menu shot differs from the page in $changed pixels"
if [ "${changed%%.*}" -lt 5000 ]; then echo "FAIL: the MapInfo menu did not open"; exit 1; fi
echo "PASS"
