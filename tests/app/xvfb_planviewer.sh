#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server with a MapInfo plan table of all its
# stations named on the Print page, opens the plan-plot viewer with "View CSV Plan Map" (Programs
# menu), turns it to its MAP page and moves the mouse over the sections so that the viewer's marker
# follows; takes a screenshot of the viewer's XY plot as it opened (the central line highlighted), of
# the screen and of the viewer's map, each once it shows what it is taken for. Checks that the viewer
# opened and its map shows the marker's magenta. Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_planviewer.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify convert awk ogr2ogr
pick_grabber

# The viewer below the sections, its place and the plan table (a name of the project's) as settings.
copy_project "$fixture" '\r\nSectionCount=3\r\nPlan.FileName=plan.tab\r\nCSVPlanMap.Left=0\r\nCSVPlanMap.Top=330\r\nCSVPlanMap.Width=1000\r\nCSVPlanMap.Height=430\r\n'
{
  printf 'Line,East,North\r\n'
  for cdi in "$work"/project/*.cdi; do
    awk -F, -v line="$(basename "$cdi" .cdi)" 'NR > 1 { printf "%s,%s,%s\r\n", substr(line, 2), $7, $8 }' "$cdi"
  done
} >"$work/plan.csv"
ogr2ogr -q -f "MapInfo File" "$work/project/plan.tab" "$work/plan.csv" \
  -oo X_POSSIBLE_NAMES=East -oo Y_POSSIBLE_NAMES=North -oo KEEP_GEOM_COLUMNS=YES

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  place_window "$main" 0 0 1366 330
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  # Programs > View CSV Plan Map: the menu'"'"'s last item.
  xdotool key --window "$main" alt+g
  wait_until 60 popup_shown "$pid" || { echo "the Programs menu did not open"; stop_program; exit 1; }
  xdotool key Up Return
  viewer=$(wait_for_window "Tabrix: v.*plan.tab")
  if [ -z "$viewer" ]; then echo "the plan-plot viewer did not open"; xwininfo -root -tree; kill "$pid"; exit 1; fi
  grab_when "${SHOT%.png}_xyplot.png" "$viewer" shows_colours 4 || echo "the XY plot is blank"
  before=$(window_sum "$viewer")
  tabrix_show_tab MAP "$viewer"
  grab_when "$WORK/map.png" "$viewer" shows_change "$before" || echo "the MAP page did not show"
  window_geometry "$main"
  for xx in $(seq $((X + 120)) 30 $((X + W / 2))); do
    xdotool mousemove "$xx" $((Y + H / 2))
    sleep 0.05
  done
  grab_when "${SHOT%.png}_viewer.png" "$viewer" shows_all shows_colours,4 shows_pixels,#ff00ff,10 || true
  grab_screen
  stop_program
'
run_in_display 1366x768 "$session"
check_colours "${shot%.png}_viewer.png" 4 "the plan-plot viewer is blank"
# The marker'"'"'s magenta on the viewer'"'"'s map.
magenta=$(convert "${shot%.png}_viewer.png" -fill black +opaque "#ff00ff" -fill white -opaque "#ff00ff" \
  -format "%[fx:mean*w*h]" info:)
if awk -v m="$magenta" 'BEGIN { exit !(m < 10) }'; then echo "no marker on the viewer's map"; exit 1; fi
echo "PASS"
