#!/usr/bin/env bash
# Starts korvel three times on a copy of a project under a virtual X server with a window manager,
# closing it each time as a user would, and checks that the main window comes back where it was saved
# (a window manager's frame must not move it at every restart) and that the first start fits the
# 1600 x 900 screen; then, on a 1366 x 768 screen, that the main window's least size fits it and that
# the window is inside it.
# Usage: xvfb_placement.sh <korvel executable> <project folder>
set -euo pipefail
korvel=$1
fixture=$2

for tool in xvfb-run xwininfo xprop openbox wmctrl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh() { # a fresh copy of the project with no saved place, and no settings
  rm -rf "$work/config" "$work/project"
  cp -r "$fixture" "$work/project"
  sed -i '/^Application\./d' "$work/project/Korvel.ini"
  mkdir -p "$work/config"
}
# A first start: no saved place.
fresh
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

export KORVEL="$korvel" WORK="$work"
# The start of both X sessions: a window manager, and start, which starts korvel logging to
# korvel$1.log and sets pid and id, the main window's, or fails saying "no main window $2".
common='
  set -euo pipefail
  openbox >/dev/null 2>&1 &
  sleep 1
  start() {
    XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
      QT_QPA_PLATFORM=xcb "$KORVEL" "$WORK/project" >"$WORK/korvel$1.log" 2>&1 &
    pid=$!
    line=""
    for _ in $(seq 1 60); do
      sleep 0.5
      line=$(xwininfo -root -tree | grep "\"Korvel DB: " | head -1 || true)
      [ -n "$line" ] && break
    done
    if [ -z "$line" ]; then echo "no main window $2"; cat "$WORK/korvel$1.log"; kill "$pid"; exit 1; fi
    sleep 3
    id=$(echo "$line" | awk "{print \$1}")
  }
'
session=$common'
  for run in 1 2 3; do
    start "$run" "in run $run"
    xwininfo -id "$id" >"$WORK/place$run.txt"
    wmctrl -c "Korvel DB:"
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    if kill -0 "$pid" 2>/dev/null; then echo "korvel did not close in run $run"; kill "$pid"; exit 1; fi
  done
'
xvfb-run -a -s "-screen 0 1600x900x24" bash -c "$session"

place() { # the client area of run $1: left top width height
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /^  Width/ {w=$NF} /^  Height/ {h=$NF}
       END {print x, y, w, h}' "$work/place$1.txt"
}
fits() { # fails unless the place $3 of a first start is inside a $1 x $2 screen
  local x y w h
  read -r x y w h <<<"$3"
  if [ $((x + w)) -gt "$1" ] || [ $((y + h)) -gt "$2" ] || [ "$x" -lt 0 ] || [ "$y" -lt 0 ]; then
    echo "FAIL: the first start does not fit the $1 x $2 screen"
    exit 1
  fi
}
first=$(place 1)
echo "run 1: $first"
fits 1600 900 "$first"
for run in 2 3; do
  echo "run $run: $(place $run)"
  if [ "$(place $run)" != "$first" ]; then
    echo "FAIL: the window moved between restarts"
    exit 1
  fi
done
grep -E "^Application\." "$work/project/Korvel.ini"

# A small screen: a fresh start, its settings and place forgotten.
fresh
small=$common'
  start -small "on the small screen"
  xwininfo -id "$id" >"$WORK/placesmall.txt"
  xprop -id "$id" WM_NORMAL_HINTS >"$WORK/hints-small.txt"
  kill "$pid"
'
xvfb-run -a -s "-screen 0 1366x768x24" bash -c "$small"
read -r mw mh < <(awk '/minimum size:/ {print $(NF-2), $NF}' "$work/hints-small.txt")
echo "small screen: least size ${mw}x${mh}, window $(place small)"
if [ "$mw" -gt 1366 ] || [ "$mh" -gt 768 ]; then
  echo "FAIL: the main window's least size ${mw}x${mh} does not fit a 1366 x 768 screen"
  exit 1
fi
fits 1366 768 "$(place small)"
