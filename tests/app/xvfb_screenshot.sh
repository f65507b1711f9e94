#!/usr/bin/env bash
# Starts korvel on the fixture project under a virtual X server, takes a screenshot of the screen and
# checks that the main window is there and drawn (not a blank screen).
# Usage: xvfb_screenshot.sh <korvel executable> <fixture project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

for tool in xvfb-run xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 0
  fi
done
if command -v import >/dev/null; then
  grabber=import
elif command -v xwd >/dev/null && command -v convert >/dev/null; then
  grabber=xwd
else
  echo "SKIP: neither import nor xwd with convert is installed"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixture" "$work/project"
mkdir -p "$work/config" "$work/runtime"
chmod 700 "$work/runtime"

# Everything below runs inside the virtual display.
export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -euo pipefail
  XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$KORVEL" "$PROJECT" >"$WORK/korvel.log" 2>&1 &
  pid=$!
  found=""
  for _ in $(seq 1 60); do
    sleep 0.5
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "korvel ended early:"; cat "$WORK/korvel.log"; exit 1
    fi
    if xwininfo -root -tree | grep -q "\"Korvel DB: "; then found=yes; break; fi
  done
  if [ -z "$found" ]; then
    echo "no main window with the caption \"Korvel DB: ...\" appeared"; xwininfo -root -tree; kill "$pid"; exit 1
  fi
  sleep 2 # the first drawing runs a second after start-up
  if [ "$GRABBER" = import ]; then import -window root "$SHOT"; else xwd -root -silent | convert xwd:- "$SHOT"; fi
  xwininfo -root -tree | grep "Korvel" > "$WORK/windows.txt" || true
  kill "$pid"
  wait "$pid" 2>/dev/null || true
'
echo "Windows seen:"
cat "$work/windows.txt"
colours=$(identify -format '%k' "$shot")
echo "Screenshot $shot holds $colours colours"
if [ "$colours" -lt 8 ]; then
  echo "FAIL: the screen is blank"
  exit 1
fi
echo "PASS"
