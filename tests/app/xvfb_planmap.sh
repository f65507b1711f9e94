#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server, gives every line a surface (the
# example project has none), opens the plan map with Esc (its only ticked Esc action), moves the
# mouse over the sections so the cursor cross follows, and takes a screenshot of the screen and one
# of the plan window. Checks that the window opened and shows the coloured nodes. Exits 77 (CTest's
# "skipped") when a tool it needs is missing.
# Usage: xvfb_planmap.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool import identify awk

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixture" "$work/project"
printf '\r\nSectionCount=3\r\nEscAction.Map.On=1\r\nEscAction.Profile.On=0\r\nEscAction.Navigation.On=0\r\n' \
  >>"$work/project/Korvel.ini"
# A surface on every line: every fifth station, 30 to 70 m below the ground, resistivity varying.
for cdi in "$work"/project/*.cdi; do
  awk -F, -v line="$(basename "$cdi" .cdi)" 'BEGIN {
      printf "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance\r\n" }
    NR > 1 && (NR - 2) % 5 == 0 {
      k = NR - 2; depth = 50 + 20 * sin(k / 25 + substr(line, 2) / 10)
      printf "%s,%d,%.2f,%.1f,%.1f,0,1,0,%.3f,%.2f,1,0.00\r\n", substr(line, 2), int($7), $11 - depth, $7, $8,
        10 + (k * 7 + substr(line, 2)) % 300, depth }' "$cdi" >"$cdi-interp1.csv"
done
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  main=$(xdotool search --name "^Korvel DB: " | head -1)
  if [ -z "$main" ]; then echo "no main window"; kill "$pid"; exit 1; fi
  read -r W H X Y < <(xwininfo -id "$main" | awk "/Absolute upper-left X/{x=\$4} /Absolute upper-left Y/{y=\$4} /Width:/{w=\$2} /Height:/{h=\$2} END{print w, h, x, y}")
  xdotool mousemove $((X + W / 2)) $((Y + H / 2))
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  xdotool key --window "$main" Escape
  plan=""
  for _ in $(seq 1 40); do
    sleep 0.25
    plan=$(xdotool search --onlyvisible --name "AEM Plan Map" | head -1 || true)
    [ -n "$plan" ] && break
  done
  if [ -z "$plan" ]; then echo "the plan window did not open"; xwininfo -root -tree; kill "$pid"; exit 1; fi
  sleep 2
  # The plan window may lie over the sections: move it to the right half before moving over them.
  xdotool windowsize "$plan" 900 700 2>/dev/null || true
  xdotool windowmove "$plan" 1000 400 2>/dev/null || true
  sleep 2
  for xx in $(seq $((X + 100)) 40 $((X + W / 2))); do
    xdotool mousemove "$xx" $((Y + H / 2))
    sleep 0.05
  done
  sleep 1
  xwininfo -id "$plan" | grep "xwininfo:" >"$WORK/plan.txt"
  import -window root "$SHOT"
  import -window "$plan" "${SHOT%.png}_window.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
if ! xvfb-run -a -s "-screen 0 1920x1200x24" bash -c "$session"; then
  echo "retrying once in a new virtual display"
  xvfb-run -a -s "-screen 0 1920x1200x24" bash -c "$session"
fi
echo "Plan window: $(cat "$work/plan.txt")"
colours=$(identify -format '%k' "${shot%.png}_window.png")
echo "Window screenshot ${shot%.png}_window.png holds $colours colours"
if [ "$colours" -lt 40 ]; then
  echo "FAIL: the plan window shows no coloured nodes"
  exit 1
fi
echo "PASS"
