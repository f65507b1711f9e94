#!/usr/bin/env bash
# Starts tabrix on a survey table under a virtual X server of the given size, where the table's east and
# north columns are plotted on the XY PLOT page, takes a screenshot (a PNG a person can open) once the
# plot's red points show and checks that they are on it. Exits 77 (CTest's "skipped") when a tool it needs or the table
# is missing.
# Usage: xvfb_xyplot.sh <tabrix executable> <table file> <screenshot file> <width>x<height>
set -euo pipefail
tabrix=$1
table=$2
shot=$3
size=$4

if [ ! -f "$table" ]; then
  echo "SKIP: no table at $table"
  exit 77
fi
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool convert identify
pick_grabber

mkdir -p "$(dirname "$shot")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export TABRIX="$tabrix" TABLE="$table" SHOT="$shot" WORK="$work" GRABBER="$grabber" SIZE="$size"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*$(basename "$TABLE")" "$TABRIX" "$TABLE"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 "${SIZE%x*}" "${SIZE#*x}"
  grab_when "$SHOT" root shows_all shows_colours,8 shows_pixels,#FF0000,200 || true
  stop_program
'
run_in_display "$size" "$session"
check_colours "$shot" 8 "the screen is blank"
red=$(convert "$shot" -format %c histogram:info:- | awk '/#FF0000/ {print $1+0}')
echo "red pixels: ${red:-0}"
if [ "${red:-0}" -lt 200 ]; then
  echo "FAIL: no plotted points on the screen"
  exit 1
fi
echo "PASS"
