#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server of a small laptop's size (1366 x 768)
# with a window manager, opens the plan map (a window that stays on top) over the lower part of the main
# window, and reads where the window manager shows each question: "Select From List", "Select Project
# Directory" and the notice after it over the main window's middle; the plan map's file dialog over the
# plan map's middle and its "replace the file?" over the file dialog, below its "Look in" row; the notice
# that a range typed on the panel F8 shows is not kept over the main window's middle, clear of the
# panel's "Min:" row. "Select From List" and the annotation editor (over the main window's middle too)
# open after the window manager has drawn the main window's frame anew behind korvel's back (off, the
# window moved, on again), so that they are placed over the frame on the screen, not the one korvel read
# at its last move. Each question lies wholly on the screen, within 4 pixels of its place. A notice
# closes by itself: korvel stops itself once it has shown and placed one (KORVEL_STOP_AT_NOTICES), so
# that it is read where the window manager shows it however slow the machine is, and is continued after.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_dialogplaces.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xprop xdotool openbox wmctrl python3
pick_grabber

copy_project "$fixture" '\r\nEscAction.Map.On=1\r\nEscAction.Profile.On=0\r\nEscAction.Navigation.On=0\r\n'
# A project chosen before, so that Select Project has one to list; a picture of the plan map there
# already, so that its file dialog asks whether to replace it.
mkdir -p "$work/config/TRV"
printf '[General]\nStartup.Recent=%s\n' "$work/project" >"$work/config/TRV/Korvel.ini"
printf 'taken' >"$work/project/MapImage.bmp"

SUPPORT=$(realpath "$(dirname "$0")/../support")
export SUPPORT KORVEL="$korvel" PROJECT="$work/project" WORK="$work" SHOT="$shot" GRABBER="$grabber" KORVEL_STOP_AT_NOTICES=1
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_under_openbox
  # Korvel is never left stopped at a notice, whatever ends the session.
  trap '"'"'kill -CONT "$pid" 2>/dev/null || true'"'"' EXIT
  failed=0
  # The question $2 (named $1 in the log) over the middle of the window $3 as far as the screen lets it,
  # within 4 pixels, and wholly on the screen, once it has settled where the window manager put it.
  # Leaves the frame of the question in qx qy qw qh, empty when there was none to measure.
  over() {
    local name=$1 q=$2 o=$3
    qx=""; qy=""; qw=""; qh=""
    wait_window_settled "$q" 60 || true
    measure "$name" "$q" "$o" && check_over "$name" || failed=1
  }
  # Reads the frames of the question $2 (named $1) and of its owner $3 into qx qy qw qh and ox oy ow oh;
  # fails, saying so, when either is not showing. A reading is kept only when the question still shows
  # after it.
  measure() {
    local x y w h
    read -r x y w h < <(frame_geometry "$2" 2>/dev/null) || true
    read -r ox oy ow oh < <(frame_geometry "$3" 2>/dev/null) || true
    if window_closed "$2" || [ "${h:-0}" -le 0 ] || [ "${oh:-0}" -le 0 ]; then
      echo "FAIL: \"$1\" or its owner closed before they could be measured"; return 1
    fi
    qx=$x; qy=$y; qw=$w; qh=$h
  }
  check_over() {
    local name=$1 cx cy
    cx=$((ox + ow / 2)); cy=$((oy + oh / 2))
    # As far as the screen lets it.
    cx=$((cx < qw / 2 ? qw / 2 : cx > 1366 - qw / 2 ? 1366 - qw / 2 : cx))
    cy=$((cy < qh / 2 ? qh / 2 : cy > 768 - qh / 2 ? 768 - qh / 2 : cy))
    echo "\"$name\" at $qx,$qy ${qw}x$qh (frame), its owner at $ox,$oy ${ow}x$oh"
    if [ "$qx" -lt 0 ] || [ "$qy" -lt 0 ] || [ $((qx + qw)) -gt 1366 ] || [ $((qy + qh)) -gt 768 ]; then
      echo "FAIL: \"$name\" leaves the screen"; return 1
    fi
    if [ $(((qx + qw / 2 - cx) ** 2 + (qy + qh / 2 - cy) ** 2)) -gt 16 ]; then
      echo "FAIL: \"$name\" is not over the middle of the window it belongs to"; return 1
    fi
  }
  # A notice that closes by itself, whose name matches $2 (named $1 in the log), over the middle of the
  # window $3: read while korvel, stopped at it, cannot close it, and again while it shows after korvel
  # goes on (the last place it showed at counts); the command $4, when given, runs as korvel goes on.
  # Leaves its frame in qx qy qw qh, empty when none came.
  notice_over() {
    local name=$1 pattern=$2 o=$3 q end
    qx=""; qy=""; qw=""; qh=""
    if ! wait_until 120 program_stopped "$pid"; then
      echo "FAIL: no \"$name\" showed"; failed=1; return 0
    fi
    q=$(wait_for_window "$pattern")
    if [ -z "$q" ]; then
      echo "FAIL: korvel stopped, but not at \"$name\""; failed=1; kill -CONT "$pid"; return 0
    fi
    wait_window_settled "$q" 60 || true
    measure "$name" "$q" "$o" || { failed=1; kill -CONT "$pid"; return 0; }
    kill -CONT "$pid"
    ${4:-:}
    end=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$end" ] && measure "$name" "$q" "$o" >/dev/null; do :; done
    check_over "$name" || failed=1
  }
  # Waits for the question whose name matches $1 and prints its id; fails the run when none comes.
  question() {
    local id
    id=$(wait_for_window "$1")
    [ -n "$id" ] || { echo "FAIL: no question \"$1\"" >&2; return 1; }
    echo "$id"
  }
  press_on "$main" Escape
  plan=$(wait_for_window "AEM Plan Map")
  [ -n "$plan" ] || { echo "FAIL: the plan map did not open"; kill "$pid"; exit 1; }
  place_window "$plan" 200 330 1100 400

  # The window manager draws the frame of the main window anew after korvel last moved it, as it may
  # while korvel starts on a busy machine: without the frame, the window moved, with it again. What
  # korvel recorded of the frame at its last move is then not the frame on the screen, and "Select
  # From List" still opens over the middle of the one on the screen.
  extents_are() { [ "$(frame_extents "$1")" = "$2" ]; }
  framed=$(frame_extents "$main")
  "$SUPPORT/set_decorations.py" "$main" 0
  if wait_until 60 extents_are "$main" "0 0 0 0" && wait_window_settled "$main"; then
    window_geometry "$main"
    xdotool windowmove "$main" $((X + 7)) $((Y + 5))
    wait_window_settled "$main" || true
  else
    echo "FAIL: the window manager kept the frame of the main window ($(frame_extents "$main"))"; failed=1
  fi
  "$SUPPORT/set_decorations.py" "$main" 1
  wait_until 60 extents_are "$main" "$framed" && wait_window_settled "$main" ||
    { echo "FAIL: the window manager did not frame the main window again ($(frame_extents "$main"))"; failed=1; }
  press_on "$main" "alt+p s"
  q=$(question "^Select From List\$") && { over "Select From List" "$q" "$main"; xdotool key Escape; wait_until 60 window_closed "$q"; } || failed=1
  # The annotation editor (F6) opens over the middle of the main window too, placed the same way.
  press_on "$main" F6
  q=$(question "^Korvel Annotation Editor") && { over "the annotation editor" "$q" "$main"; press_on "$main" F6; wait_until 60 window_closed "$q"; } || failed=1
  press_on "$main" ctrl+o
  q=$(question "^Select Project Directory\$") && { over "Select Project Directory" "$q" "$main"; xdotool key Escape; } || failed=1
  notice_over "the notice of no folder chosen" "^Korvel\$" "$main"
  notice=$(xdotool search --name "^Korvel\$" | head -1 || true)
  [ -z "$notice" ] || wait_until 60 window_closed "$notice" || true

  # The plan map asks: File > Save View to MapInfo, by the mouse, once the menu shows.
  wait_until 60 has_focus "$plan" || true
  xdotool mousemove --window "$plan" 18 8 click 1
  wait_until 60 popup_shown "$pid" || { echo "FAIL: the File menu of the plan map did not open"; failed=1; }
  xdotool mousemove --window "$plan" 97 119 click 1
  if files=$(question "^Save View to MapInfo\$"); then
    over "Save View to MapInfo" "$files" "$plan"
    xdotool key Return
    other_box() { replace=$(xdotool search --onlyvisible --name "^Save View to MapInfo\$" | grep -vx "$files" | head -1); [ -n "$replace" ]; }
    if wait_until 60 other_box; then
      over "replace MapImage.bmp?" "$replace" "$files"
      read -r fx fy fw fh < <(frame_geometry "$files")
      read -r rx ry rw rh < <(frame_geometry "$replace")
      # Below the title of the frame and the "Look in" row.
      [ "$ry" -ge $((fy + 80)) ] || { echo "FAIL: the replace box covers the \"Look in\" row of the file dialog"; failed=1; }
      xdotool key Escape
      wait_until 60 window_closed "$replace" || true
    else
      echo "FAIL: no replace box"; failed=1
    fi
    xdotool key Escape
    wait_until 60 window_closed "$files" || true
  else
    failed=1
  fi

  # F8 shows the range panel at the top left of the sections; a limit typed there and applied without
  # the lock is not kept, and a notice says so.
  # The panel at 10,34 of the sections, under the line bar and the tabs: its "Min:" row is clicked once
  # the panel covers what was there before and has finished drawing.
  window_geometry "$main"
  minrow=$(screen_region_sum $((X + 10)) $((Y + 168)) 332 32)
  press_on "$main" F8
  if ! wait_until 60 screen_region_changed $((X + 10)) $((Y + 168)) 332 32 "$minrow" ||
    ! wait_steady 60 screen_region_sum $((X + 10)) $((Y + 168)) 332 32; then
    echo "FAIL: F8 did not show the range panel"; stop_program; exit 1
  fi
  xdotool mousemove $((X + 220)) $((Y + 183)) click --repeat 3 1 type 1
  xdotool mousemove $((X + 266)) $((Y + 255)) click 1
  notice_over "the notice of a range not kept" "^Section Colour Settings\$" "$main" grab_screen
  if [ -n "$qh" ] && [ "$qx" -lt $((X + 342)) ] && [ $((qx + qw)) -gt $((X + 10)) ] && [ "$qy" -lt $((Y + 200)) ] && [ $((qy + qh)) -gt $((Y + 168)) ]; then
    echo "FAIL: the notice covers the \"Min:\" row of the range panel"; failed=1
  fi
  stop_program
  exit "$failed"
'
xvfb-run -a -s "-screen 0 1366x768x24" bash -c "$session"
echo "PASS"
