#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server with five sections displayed, takes a
# screenshot of the screen (a PNG a person can open) and checks that the main window is there and
# that five coloured section areas are stacked in it.
# The screenshot is taken once the program reports that its redraw is on the screen. Exits 77 (CTest's
# "skipped") when a tool it needs is missing.
# Usage: xvfb_screenshot.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo
pick_grabber

# Five sections around the fourth line.
copy_project "$fixture" '\r\nSectionCount=5\r\nStartup.File=L1030.cdi\r\n'

# Everything below runs inside the virtual display.
export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  if ! grep -q "\"Korvel DB: " <<<"$(xwininfo -root -tree)"; then
    echo "no main window with the caption \"Korvel DB: ...\" appeared"; xwininfo -root -tree; kill "$pid"; exit 1
  fi
  if [ "$quiet" -lt 4 ]; then
    echo "the window never reported a finished drawing"; cat "$WORK/korvel.log"; kill "$pid"; exit 1
  fi
  echo "Redraws reported: $(tr "\n" " " <"$drawn")"
  if [ "$GRABBER" = import ]; then import -window root "$SHOT"; else xwd -root -silent | convert xwd:- "$SHOT"; fi
  xwininfo -root -tree | grep "Korvel" > "$WORK/windows.txt" || true
  xwininfo -root -tree | grep "\"Korvel DB: " | head -1 > "$WORK/main.txt" || true
  stop_program
'
run_in_display 1920x1200 "$session"
echo "Windows seen:"
cat "$work/windows.txt"
check_colours "$shot" 8 "the screen is blank"

# The main window's place on the screen, from its line "WxH+X+Y  +X+Y".
read -r W H X Y < <(grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' "$work/main.txt" | head -1 | tr 'x+' '  ')
# Down one column of the window, a third of the way across (past the end labels, short of the
# title), the rows in strong colours belong to sections; the light background below each section's
# half-space and the grey of the window are not. Runs of such rows, each at least 20 rows tall, are
# the coloured section areas.
column=$((X + W / 3))
runs=$(convert "$shot" -crop "1x${H}+${column}+${Y}" +repage txt:- | awk -F'[(),]' '
  /^[0-9]+,[0-9]+:/ {
    r = $3 + 0; g = $4 + 0; b = $5 + 0
    hi = r; if (g > hi) hi = g; if (b > hi) hi = b
    lo = r; if (g < lo) lo = g; if (b < lo) lo = b
    if (hi - lo > 100) { run++ } else { if (run >= 20) n++; run = 0 }
  }
  END { if (run >= 20) n++; print n + 0 }')
echo "Coloured section areas down the window: $runs"
if [ "$runs" -lt 5 ]; then
  echo "FAIL: expected five drawn sections"
  exit 1
fi
echo "PASS"
