#!/usr/bin/env bash
# Starts korvel three times on a copy of a project under a virtual X server with a window manager,
# closing it each time as a user would, and checks that the main window comes back where it was saved
# (a window manager's frame must not move it at every restart) and that the first start fits the
# 1600 x 900 screen; then, on a 1366 x 768 screen, that the main window's least size fits it and that
# the window is inside it, and that the windows opened from it open wholly inside that screen.
# Usage: xvfb_placement.sh <korvel executable> <project folder>
set -euo pipefail
korvel=$1
fixture=$2

for tool in xvfb-run xwininfo xprop xdotool openbox wmctrl; do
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

export KORVEL="$korvel" WORK="$work" XVFB_COMMON="$(dirname "$(realpath "$0")")/../support/xvfb_common.sh"
# The start of each X session: start_wm, which starts a window manager, and start, which starts korvel logging to
# korvel$1.log and sets pid and id, the main window's, once the window is mapped, its first drawing
# done and its place settled; or fails saying "... $2". Each step waits for what it needs with a time
# limit: on a busy machine a fixed sleep ran out before the window had its place.
common='
  set -euo pipefail
  source "$XVFB_COMMON"
  managed() { wmctrl -m >/dev/null 2>&1; }
  start_wm() {
    openbox >/dev/null 2>&1 &
    wait_until 60 managed || { echo "the window manager did not start"; exit 1; }
  }
  shown() { id=$(xdotool search --onlyvisible --name "^Korvel DB: " | head -1); [ -n "$id" ]; }
  start() {
    rm -f "$WORK/drawn$1.txt"
    XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
      KORVEL_DRAWN_FILE="$WORK/drawn$1.txt" QT_QPA_PLATFORM=xcb "$KORVEL" "$WORK/project" >"$WORK/korvel$1.log" 2>&1 &
    pid=$!
    failed=""
    wait_until 120 shown || failed="no main window"
    [ -n "$failed" ] || wait_until 120 test -s "$WORK/drawn$1.txt" || failed="no drawing"
    [ -n "$failed" ] || wait_window_settled "$id" || failed="the main window did not settle"
    if [ -n "$failed" ]; then echo "$failed $2"; cat "$WORK/korvel$1.log"; kill "$pid"; exit 1; fi
  }
  # Each shown window: its client area and the frame the window manager drew around it. (xdotool
  # getwindowgeometry is not used: it counts the frame twice, a client at y 97 under a 20-pixel title
  # bar shows as y 117.)
  shown_windows() {
    local w name frame client
    for w in $(xdotool search --onlyvisible --pid "$pid"); do
      name=$(xprop -id "$w" WM_NAME | sed -n "s/^WM_NAME([^)]*) = \"\(.*\)\"$/\1/p")
      [ -n "$name" ] || continue
      frame=$(frame_extents "$w")
      client=$(xwininfo -id "$w" | awk "/Absolute upper-left X/ {x=\$NF} /Absolute upper-left Y/ {y=\$NF}
        /^  Width/ {w=\$NF} /^  Height/ {h=\$NF} END {print x, y, w, h}")
      printf "%s %s\t%s\n" "$client" "${frame:-0 0 0 0}" "$name"
    done
  }
  ended() { ! kill -0 "$pid" 2>/dev/null; }
  # A step whose precondition was not met: the session tests nothing after it, so it fails.
  give_up() { echo "FAIL: $1"; cat "$WORK/korvel$2.log"; kill "$pid" 2>/dev/null || true; exit 1; }
  # A key goes to the window that has the keyboard focus. On a busy machine the window manager hands
  # it over a while after the activation is asked for, and a key pressed before then goes to the window
  # opened last, where the main window'"'"'s shortcut does nothing; so the activation is asked for again
  # until the main window has the focus.
  focused() { xdotool windowactivate "$id" 2>/dev/null || true; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]; }
  press() { # the keys $1 on the main window of the session $2
    wait_until 60 focused || give_up "the main window did not get the keyboard focus for $1" "$2"
    xdotool key $1
  }
'
session=$common'
  start_wm
  for run in 1 2 3; do
    start "$run" "in run $run"
    xwininfo -id "$id" >"$WORK/place$run.txt"
    wmctrl -c "Korvel DB:"
    if ! wait_until 60 ended; then echo "korvel did not close in run $run"; kill "$pid"; exit 1; fi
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

# A small screen: a fresh start, its settings and place forgotten, but for the places its other windows
# were given on a larger screen: too tall, too low or too far right for this one.
fresh
printf '%s\r\n' DecayFrom.Left=30 DecayFrom.Top=97 DecayFrom.Width=1098 DecayFrom.Height=840 \
  MultiProfilePlot.Left=400 MultiProfilePlot.Top=300 MultiProfilePlot.Width=1044 MultiProfilePlot.Height=700 \
  Histogram.Left=30 Histogram.Top=740 Histogram.Width=990 Histogram.Height=700 \
  PlanMap.Left=500 PlanMap.Top=120 PlanMap.Width=1163 PlanMap.Height=800 >>"$work/project/Korvel.ini"
small=$common'
  start_wm
  start -small "on the small screen"
  xwininfo -id "$id" >"$WORK/placesmall.txt"
  xprop -id "$id" WM_NORMAL_HINTS >"$WORK/hints-small.txt"
  more_windows() { [ "$(shown_windows | wc -l)" -gt "$1" ]; }
  # The other windows, each opened from the main window: decays, profiles, histograms, the annotation
  # editor, the plan map, the grid samples and the table viewer. Each is waited for; the session fails
  # when one does not come.
  for keys in ctrl+e ctrl+w ctrl+h F6 "alt+v Return" "alt+v Up Return" "alt+g Down Return"; do
    before=$(shown_windows | wc -l)
    press "$keys" -small
    wait_until 60 more_windows "$before" || give_up "no new window after $keys" -small
  done
  wait_steady 60 shown_windows || give_up "the windows did not settle" -small
  shown_windows >"$WORK/windows-small.txt"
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

# Fails unless every window listed in the file $1 is wholly inside the 1366 x 768 screen, its frame
# included; sets shown to their number.
inside_small_screen() {
  local numbers name x y w h left right top bottom
  shown=0
  while IFS=$'\t' read -r numbers name; do
    read -r x y w h left right top bottom <<<"$numbers"
    echo "small screen: $name: client $x $y ${w}x${h}, frame $left $right $top $bottom"
    shown=$((shown + 1))
    if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + w + right)) -gt 1366 ] ||
      [ $((y + h + bottom)) -gt 768 ]; then
      echo "FAIL: the window \"$name\" is not wholly inside the 1366 x 768 screen"
      exit 1
    fi
  done <"$1"
}
inside_small_screen "$work/windows-small.txt"
if [ "$shown" -lt 8 ]; then
  echo "FAIL: only $shown windows were shown on the small screen"
  exit 1
fi

# A window manager that frames the main window only after it is up (one restarted in the session, or
# slow to start): a window opened later still reckons with the frame, and opens wholly inside.
fresh
printf '%s\r\n' Histogram.Left=30 Histogram.Top=740 Histogram.Width=990 Histogram.Height=700 \
  >>"$work/project/Korvel.ini"
late=$common'
  start -late "before the window manager"
  start_wm
  framed() { [ -n "$(frame_extents "$id")" ]; }
  wait_until 60 framed || give_up "the main window was not framed" -late
  wait_window_settled "$id" || give_up "the framed main window did not settle" -late
  histograms() { [ -n "$(xdotool search --onlyvisible --name "^Section Histograms$")" ]; }
  press ctrl+h -late
  wait_until 60 histograms || give_up "no histogram window" -late
  wait_steady 60 shown_windows || give_up "the windows did not settle" -late
  shown_windows >"$WORK/windows-late.txt"
  kill "$pid"
'
xvfb-run -a -s "-screen 0 1366x768x24" bash -c "$late"
inside_small_screen "$work/windows-late.txt"
if [ "$shown" -lt 2 ]; then
  echo "FAIL: the histogram window was not shown after the window manager started"
  exit 1
fi
