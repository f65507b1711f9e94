#!/usr/bin/env bash
# Starts tabrix under a virtual X server of the given size twice: on a TEM table with its channel file,
# which opens on the "TEM Profile" page, moving the mouse over the profile so that the decay beside it
# shows a station; and on an induced-polarisation ".out" table, which opens on the "Multi XY Plot" page,
# clicking a panel so that the floating XY plot window comes up on top. Screenshots of both (PNGs a
# person can open), each taken once it shows what it is taken for, are kept. Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_tabrix_profiles.sh <tabrix executable> <screenshot prefix> <width>x<height>
set -euo pipefail
tabrix=$1
prefix=$2
size=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool convert identify
pick_grabber

mkdir -p "$(dirname "$prefix")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# A TEM line of 200 stations and 12 channels decaying with time, and its channel file (one awk each:
# a process per cell took most of a minute on a busy machine).
awk 'BEGIN {
  printf "/ test line\r\nChannelFile:twelve.chn\r\nOperator: test\r\nDate: 2024-05-01\r\nLoop: 100x100\r\nSystem: ground\r\n"
  printf "Stn,Line,Easting,Northing,RL"
  for (c = 1; c <= 12; c++) printf ",CH%02d", c
  printf "\r\n"
  for (s = 0; s <= 199; s++) {
    printf "%d,1000,%d,7000000,250", 1000 + s * 10, 500000 + s * 10
    for (c = 1; c <= 12; c++) printf ",%.5g", 1000 * exp(-c / 2.5) * (1.5 + sin(s / 15))
    printf "\r\n"
  }
}' >"$work/L1000.tem"
awk 'BEGIN {
  printf "Centre Width\r\n"
  for (c = 1; c <= 12; c++) printf "%.4f 0.01\r\n", 0.01 * 1.5 ^ c
}' >"$work/twelve.chn"

# An induced-polarisation pseudo-section: 40 stations by 8 levels.
awk 'BEGIN {
  printf "pltpt,depth,phz,phz(%%diff),rho,pltpte\r\n"
  for (s = 0; s <= 39; s++)
    for (l = 1; l <= 8; l++)
      printf "%d,%d,%.2f,%.2f,%.1f,L100\r\n", s * 25, l * 20, 10 + 8 * sin(s / 6) * cos(l / 3), 25 * sin(s / 4 + l), 100 * (1 + l / 4)
}' >"$work/ip_line.out"

export TABRIX="$tabrix" PREFIX="$prefix" WORK="$work" GRABBER="$grabber" SIZE="$size"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  width=${SIZE%x*}
  height=${SIZE#*x}

  start_and_wait_for_window "\"Tabrix: v.*L1000.tem" "$TABRIX" "$WORK/L1000.tem"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 "$width" "$height"
  # Across the middle of the profile chart, a few pixels at a time, ending over a station.
  for x in $(seq $((width / 5)) 7 $((width / 2))); do
    xdotool mousemove "$x" $((height / 2 + 40))
    sleep 0.05
  done
  grab_when "$PREFIX"_tem_profile.png root shows_colours 16 || true
  stop_program

  start_and_wait_for_window "\"Tabrix: v.*ip_line.out" "$TABRIX" "$WORK/ip_line.out"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 "$width" "$height"
  # A click on the lower panel brings up the floating window with that panel.
  xdotool mousemove $((width / 3)) $((height * 3 / 4)) click 1
  floating=$(wait_for_window "^XY Plot$")
  if [ -n "$floating" ]; then
    place_window "$floating" 40 $((height / 2 - 60)) $((width - 120)) 300
  fi
  grab_when "$PREFIX"_multi_xy.png root shows_colours 16 || true
  stop_program
  [ -n "$floating" ] || { echo "FAIL: no floating XY plot window"; exit 1; }
'
run_in_display "$size" "$session"
check_colours "${prefix}_tem_profile.png" 16 "the TEM profile is blank"
check_colours "${prefix}_multi_xy.png" 16 "the multi-XY page is blank"
echo "PASS"
