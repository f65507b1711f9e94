#!/usr/bin/env bash
# Starts mosvane on a folder of real grids with a tenement table of their zone under a virtual X server,
# ticks "Draw Profile" from the "Grid Profile" menu, drags a profile line across the first grid and
# takes a screenshot (a PNG a person can open) of the grids with the tenements drawn on them and the
# "Multi Grid Profile" window beside them, once both show. The tenement table is made from a few regions with ogr2ogr.
# Exits 77 (CTest's "skipped") when a tool it needs or the grids are missing.
# Usage: xvfb_mosvane_overlays.sh <mosvane executable> <real-data folder> <screenshot file>
set -euo pipefail
mosvane=$1
realdata=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
copy_grids "$realdata" TMI.GRD om_float.grd
need_tools xvfb-run xwininfo xdotool ogr2ogr identify
pick_grabber
# Tenements over the magnetic grid (860,000 to 884,000 E, 6,168,000 to 6,187,000 N); the small test
# grid beside it lies south of the zone's bounds and shows none.
cat >"$work/tenements.csv" <<'CSV'
WKT,Tenement
"POLYGON((862000 6170000,870000 6170500,871000 6178000,863000 6179000,862000 6170000))",E 53/101
"POLYGON((872000 6172000,881000 6172000,881000 6184000,876000 6186000,872000 6180000,872000 6172000))",E 53/102
"POLYGON((864000 6180500,870500 6180500,870500 6186000,864000 6186000,864000 6180500))",E 53/103
CSV
ogr2ogr -q -f "MapInfo File" "$work/tenements.tab" "$work/tenements.csv" -a_srs EPSG:28353
printf '[General]\nStartUp.ShowAllGrids=True\nTenement.FileName.Zone53=%s\n' "$work/tenements.tab" \
  >"$work/config/TRV/Mosvane.ini"

export MOSVANE="$mosvane" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Mosvane [0-9.]* - $WORK/grids" "$MOSVANE" "$WORK/grids/TMI.GRD"
  grab_when "$WORK/grids.png" root shows_colours 64 || echo "the grids are not drawn"
  # Grid Profile > Draw Profile, with the mouse as a user would, once its menu shows; the profile window
  # then comes up.
  choose_from_menu 730 8 760 30 || { echo "FAIL: the Grid Profile menu did not open"; stop_program; exit 1; }
  profile=$(wait_for_window "Multi Grid Profile")
  [ -n "$profile" ] || { echo "FAIL: no profile window"; stop_program; exit 1; }
  place_window "$profile" 20 460 1000 500
  # A line dragged across the magnetic grid (the second panel), west to east, at a hand'"'"'s pace.
  before=$(window_sum "$profile")
  xdotool mousemove 520 200 mousedown 1; sleep 0.3
  xdotool mousemove 700 215; sleep 0.2; xdotool mousemove 940 230; sleep 0.3; xdotool mouseup 1
  grab_when "$WORK/profile.png" "$profile" shows_change "$before" || echo "the profile window drew no profile"
  grab_when "$SHOT" root shows_colours 64 || true
  xwininfo -root -tree | grep -E "Mosvane|Multi Grid Profile" > "$WORK/windows.txt" || true
  stop_program
'
run_in_display 1600x1000 "$session"
cat "$work/windows.txt"
grep -q "Multi Grid Profile" "$work/windows.txt" || { echo "FAIL: the profile window is not there"; exit 1; }
check_colours "$shot" 64 "the grids are not drawn"
echo "PASS"
