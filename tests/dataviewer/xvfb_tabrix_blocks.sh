#!/usr/bin/env bash
# Starts tabrix on a small block-structured file under a virtual X server of 1366x768, turns to the
# "Block Shredding" page by its tab, clicks Execute and takes a screenshot of the window once the page
# shows and has settled: the settings, the block map and the flattened output must be readable on a small screen.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_tabrix_blocks.sh <tabrix executable> <screenshot file>
set -euo pipefail
tabrix=$1
shot=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
mkdir -p "$(dirname "$shot")"
table="$work/blocks.txt"
{
  printf 'Survey Bravo, receiver loop 2\r\nProcessed 2026-12-01\r\n'
  for block in 1 2 3; do
    [ "$block" = 1 ] || printf ' \r\n'
    printf '$Rx %s\r\n$MEM: %s\r\n$LINE TX: %s\r\n$LINE RX: %s\r\n$Tx1: %s.5 m\r\n$Tx2: %s.25 m\r\nTime,Ch1,Ch2,Ch3\r\n' \
      "$block" "$((block + 40))" "$((1000 + block))" "$((2000 + block))" "$block" "$block"
    for k in 1 2 3 4 5 6 7 8; do printf '0.%s,%s.1,%s.2,%s.3\r\n' "$k" "$k" "$k" "$k"; done
  done
} >"$table"

export TABRIX="$tabrix" TABLE="$table" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*blocks.txt" "$TABRIX" "$TABLE"
  main=$(xdotool search --name "Tabrix: v.*blocks.txt" | head -1)
  place_window "$main" 0 0 1366 740
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  grab_after "$WORK/page.png" "$main" tabrix_show_tab "Block Shredding" || echo "the page did not show"
  # Execute stands below the block map at the left of the page.
  grab_after "$SHOT" "$main" xdotool mousemove --window "$main" 60 440 click 1 || echo "Execute showed nothing"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
run_in_display 1366x768 "$session"
check_colours "$shot" 8 "the window is blank"
echo "PASS"
