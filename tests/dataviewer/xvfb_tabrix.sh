#!/usr/bin/env bash
# Starts tabrix on a table under a virtual X server, takes a screenshot of the screen (a PNG a person can
# open) once the window shows the table and has settled, and checks that the viewer's window is there with the file in its caption and a grid drawn in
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
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*$(basename "$TABLE")" "$TABRIX" "$TABLE"
  grab_when "$SHOT" root shows_colours 8 || true
  xwininfo -root -tree | grep "\"Tabrix: v" | head -1 > "$WORK/main.txt" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
run_in_display 1600x1000 "$session"
cat "$work/main.txt"
check_colours "$shot" 8 "the screen is blank"
echo "PASS"
