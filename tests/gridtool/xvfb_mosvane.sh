#!/usr/bin/env bash
# Starts mosvane on a folder of four real grids under a virtual X server, opens the histogram and the
# colour bar from the View menu by keyboard, takes a screenshot (a PNG a person can open) and checks
# that the window is there with the grids' folder in its caption and a coloured screen. Exits 77
# (CTest's "skipped") when a tool it needs or the grids are missing.
# Usage: xvfb_mosvane.sh <mosvane executable> <real-data folder> <screenshot file>
set -euo pipefail
mosvane=$1
realdata=$2
shot=$3

grids=(TMI.GRD om_float.grd om_short.grd om_compress.grd)
for g in "${grids[@]}"; do
  if [ ! -f "$realdata/geosoft_grd/$g" ]; then
    echo "SKIP: no grid at $realdata/geosoft_grd/$g"
    exit 77
  fi
done
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/grids" "$work/config/TRV" "$work/runtime"
chmod 700 "$work/runtime"
for g in "${grids[@]}"; do cp "$realdata/geosoft_grd/$g" "$work/grids/"; done
# Started on one grid with "Startup Show All Grids": every grid of its folder is drawn.
printf '[General]\nStartUp.ShowAllGrids=True\n' >"$work/config/TRV/Mosvane.ini"

export MOSVANE="$mosvane" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$MOSVANE" "$WORK/grids/TMI.GRD" >"$WORK/mosvane.log" 2>&1 &
  pid=$!
  caption="\"Mosvane [0-9.]* - $WORK/grids\""
  for _ in $(seq 1 240); do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "mosvane ended early:"; cat "$WORK/mosvane.log"; exit 1
    fi
    if xwininfo -root -tree | grep -q "$caption"; then break; fi
  done
  if ! xwininfo -root -tree | grep -q "$caption"; then
    echo "no window with the caption $caption appeared"; xwininfo -root -tree; kill "$pid"; exit 1
  fi
  window=$(xdotool search --name "Mosvane" | head -1)
  xdotool windowfocus --sync "$window" || true
  sleep 0.5
  # View > View Histogram, then View > View Colour Bar, as a user would by keyboard.
  xdotool key --window "$window" alt+v; sleep 0.5; xdotool key --window "$window" i; sleep 1
  xdotool key --window "$window" alt+v; sleep 0.5; xdotool key --window "$window" b; sleep 1.5
  if [ "$GRABBER" = import ]; then import -window root "$SHOT"; else xwd -root -silent | convert xwd:- "$SHOT"; fi
  xwininfo -root -tree | grep "Mosvane" | head -1 > "$WORK/main.txt" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
if ! xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$session"; then
  echo "retrying once in a new virtual display"
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "$session"
fi
cat "$work/main.txt"
colours=$(identify -format '%k' "$shot")
echo "Screenshot $shot holds $colours colours"
if [ "$colours" -lt 64 ]; then
  echo "FAIL: the grids are not drawn"
  exit 1
fi
echo "PASS"
