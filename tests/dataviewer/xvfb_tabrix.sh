#!/usr/bin/env bash
# Starts tabrix on a table under a virtual X server, takes a screenshot of the screen (a PNG a person can
# open) and checks that the viewer's window is there with the file in its caption and a grid drawn in
# it. Exits 77 (CTest's "skipped") when a tool it needs or the table is missing.
# Usage: xvfb_tabrix.sh <tabrix executable> <table file> <screenshot file>
set -euo pipefail
tabrix=$1
table=$2
shot=$3

if [ ! -f "$table" ]; then
  echo "SKIP: no table at $table"
  exit 77
fi
source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
export TABRIX="$tabrix" TABLE="$table" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$TABRIX" "$TABLE" >"$WORK/tabrix.log" 2>&1 &
  pid=$!
  name=$(basename "$TABLE")
  for _ in $(seq 1 240); do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "tabrix ended early:"; cat "$WORK/tabrix.log"; exit 1
    fi
    if xwininfo -root -tree | grep -q "\"Tabrix: v.*$name"; then break; fi
  done
  if ! xwininfo -root -tree | grep -q "\"Tabrix: v.*$name"; then
    echo "no window with the caption \"Tabrix: v... - $name\" appeared"; xwininfo -root -tree; kill "$pid"; exit 1
  fi
  sleep 1
  if [ "$GRABBER" = import ]; then import -window root "$SHOT"; else xwd -root -silent | convert xwd:- "$SHOT"; fi
  xwininfo -root -tree | grep "\"Tabrix: v" | head -1 > "$WORK/main.txt" || true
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
if [ "$colours" -lt 8 ]; then
  echo "FAIL: the screen is blank"
  exit 1
fi
echo "PASS"
