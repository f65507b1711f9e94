#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server with a grid over its lines chosen for
# the first grid-sample panel, opens the multi-profile window (Ctrl+W) and the grid-sample window (the
# View menu's last item), moves the mouse onto a drawn section so that both follow a station, and takes
# a screenshot of each window once it shows more than a blank panel. Checks that both windows opened,
# name what they show and are not blank.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_profiles.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify /usr/bin/python3
pick_grabber

copy_project "$fixture" ""
# A grid of 20 m cells over every demo line: a smooth field that rises to the north.
/usr/bin/python3 - "$work/project/field.grd" <<'PY'
import math, struct, sys
cols, rows, cell, x0, y0 = 320, 70, 20.0, 499900.0, 6999900.0
head = bytearray(512)
struct.pack_into("<5i", head, 0, 4, 2, cols, rows, 1)
struct.pack_into("<4d", head, 20, cell, cell, x0, y0)
struct.pack_into("<d", head, 68, 1.0)
cells = [50 * math.sin((x0 + c * cell) / 700.0) + r * 2.0 for r in range(rows) for c in range(cols)]
with open(sys.argv[1], "wb") as f:
    f.write(head)
    f.write(struct.pack("<%df" % len(cells), *cells))
PY
printf '\r\nSectionCount=3\r\nStartup.File=L1030.cdi\r\nGridProfiles.0.Visible=1\r\nGridProfiles.0.Grid.0.axis=1\r\nGridProfiles.0.Grid.0.title=Field\r\nGridProfiles.0.Grid.0.file=%s\r\nProfiles.2.Visible=0\r\nProfiles.3.Visible=0\r\n' \
  "$work/project/field.grd" >>"$work/project/Korvel.ini"

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  place_window "$main" 0 0 1000 1150
  window_geometry "$main"
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" ctrl+w
  multi=$(wait_for_window "Inversion (Results|Profile) Review")
  if [ -z "$multi" ]; then echo "the multi-profile window did not open"; kill "$pid"; exit 1; fi
  place_window "$multi" 1000 0 920 640
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" alt+v Up Return
  grids=$(wait_for_window "AEM Grid Sample Plots")
  if [ -z "$grids" ]; then echo "the grid-sample window did not open"; kill "$pid"; exit 1; fi
  place_window "$grids" 1000 660 920 520
  # Across the main window, clear of the two windows, until the profile window names a line.
  sweep_until_named "$multi" "Review: Line [[:alnum:]]" "$W" "$H" "$X" "$Y" || true
  xwininfo -id "$multi" | grep "xwininfo:" >"$WORK/multi.txt"
  grab_when "${SHOT%.png}_multi.png" "$multi" shows_colours 8 || true
  grab_when "${SHOT%.png}_grids.png" "$grids" shows_colours 8 || true
  grab_screen
  stop_program
'
run_in_display 1920x1200 "$session"
echo "Profile window: $(cat "$work/multi.txt")"
if ! grep -q "Inversion Profile Review: Line [[:alnum:]]" "$work/multi.txt"; then
  echo "FAIL: the profile window was not filled"
  exit 1
fi
for part in multi grids; do
  check_colours "${shot%.png}_$part.png" 8 "the $part window is blank"
done
echo "PASS"
