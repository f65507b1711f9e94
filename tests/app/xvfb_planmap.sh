#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server, gives every line a surface of its
# own (over any the project has), opens the plan map with Esc (its only ticked Esc action), moves the
# mouse over the sections so the cursor cross follows, and takes a screenshot of the screen and one
# of the plan window once it shows the coloured nodes. Checks that the window opened and shows them. Exits 77 (CTest's
# "skipped") when a tool it needs is missing.
# Usage: xvfb_planmap.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify awk
pick_grabber

copy_project "$fixture" '\r\nSectionCount=3\r\nEscAction.Map.On=1\r\nEscAction.Profile.On=0\r\nEscAction.Navigation.On=0\r\n'
# A surface on every line: every fifth station, 30 to 70 m below the ground, resistivity varying.
for cdi in "$work"/project/*.cdi; do
  awk -F, -v line="$(basename "$cdi" .cdi)" 'BEGIN {
      printf "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n" }
    NR > 1 && (NR - 2) % 5 == 0 {
      k = NR - 2; depth = 50 + 20 * sin(k / 25 + substr(line, 2) / 10)
      printf "%s,%d,%.2f,%.1f,%.1f,0,1,0,%.3f,%.2f,1,0.00\r\n", substr(line, 2), int($7), $11 - depth, $7, $8,
        10 + (k * 7 + substr(line, 2)) % 300, depth }' "$cdi" >"$cdi-interp1.csv"
done

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  window_geometry "$main"
  xdotool mousemove $((X + W / 2)) $((Y + H / 2))
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" Escape
  plan=$(wait_for_window "AEM Plan Map")
  if [ -z "$plan" ]; then echo "the plan window did not open"; xwininfo -root -tree; kill "$pid"; exit 1; fi
  # The plan window may lie over the sections: move it to the right half before moving over them.
  place_window "$plan" 1000 400 900 700
  for xx in $(seq $((X + 100)) 40 $((X + W / 2))); do
    xdotool mousemove "$xx" $((Y + H / 2))
    sleep 0.05
  done
  xwininfo -id "$plan" | grep "xwininfo:" >"$WORK/plan.txt"
  grab_when "${SHOT%.png}_window.png" "$plan" shows_colours 40 || true
  grab_screen
  stop_program
'
run_in_display 1920x1200 "$session"
echo "Plan window: $(cat "$work/plan.txt")"
check_colours "${shot%.png}_window.png" 40 "the plan window shows no coloured nodes"
echo "PASS"
