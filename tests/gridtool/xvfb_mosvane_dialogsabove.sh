#!/usr/bin/env bash
# Starts mosvane on a folder of real grids under a virtual X server of a small laptop's size (1366 x
# 768) with a window manager, opens its Grid Profile window (a window that stays on top) over the main
# window, then asks "Line Label?" (Grid Profile > Save Profiles), opens the projection chooser (File >
# Save MapInfo TAB) and the file dialog's "replace the file?" box (File > Save Grid..., a grid of the
# folder chosen), and clicks, as a user would, on the profile window and on the main window beside
# each: the dialog must stay the top of the window manager's stacking order after each click, or the
# user cannot see the question the program waits for. Exits 77 (CTest's "skipped") when a tool it
# needs or the grids are missing.
# Usage: xvfb_mosvane_dialogsabove.sh <mosvane executable> <real-data folder>
set -euo pipefail
mosvane=$1
realdata=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
copy_grids "$realdata" TMI.GRD om_float.grd
need_tools xvfb-run xwininfo xprop xdotool openbox wmctrl
# One grid opened: the one selected, for which the File menu saves a grid.

export MOSVANE="$mosvane" WORK="$work"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_openbox
  start_and_wait_for_window "\"Mosvane [0-9.]* - " "$MOSVANE" "$WORK/grids/TMI.GRD"
  main_shown() { main=$(xdotool search --onlyvisible --name "^Mosvane [0-9.]* - " | head -1); [ -n "$main" ]; }
  wait_until 60 main_shown || { echo "FAIL: the main window is not shown"; kill "$pid"; exit 1; }
  wait_window_settled "$main" || { echo "FAIL: the main window did not settle"; kill "$pid"; exit 1; }
  focused() { xdotool windowactivate "$main" 2>/dev/null || true; [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
  press() { # the keys $1 on the main window
    wait_until 60 focused || { echo "FAIL: the main window did not get the keyboard focus for $1"; exit 1; }
    xdotool key --delay 150 $1
  }
  # Tools, then four menus to the right: Grid Profile, whose first item is Draw Profile.
  press "alt+t Right Right Right Right Return"
  profiles=$(wait_for_window "^Multi Grid Profile\$")
  if [ -z "$profiles" ]; then echo "FAIL: the Grid Profile window did not open"; kill "$pid"; exit 1; fi
  place_window "$profiles" 380 160 760 480
  failed=0
  # Grid Profile > Save Profiles asks for a label; File > Save MapInfo TAB, the fourth item of the
  # File menu, first asks for the projection.
  check_dialog_above "alt+t Right Right Right Right Down Return" "^Line Label" "$profiles" "$main"
  check_dialog_above "alt+f Down Down Down Return" "^Choose Projection" "$profiles" "$main"
  # Save Grid..., the third item of the File menu, onto a grid of the folder: the file dialog asks
  # whether to replace it.
  press "alt+f Down Down Return"
  save=$(wait_for_window "^Save Grid File\$")
  if [ -z "$save" ]; then echo "FAIL: no save dialog"; xwininfo -root -tree | grep "\"" | head -20; kill "$pid"; exit 1; fi
  wait_window_settled "$save" 30 || true
  # The name is typed once the dialog has the keyboard focus.
  wait_until 60 has_focus "$save" || echo "the save dialog did not get the keyboard focus"
  xdotool key ctrl+a
  xdotool type "$WORK/grids/om_float.grd"
  xdotool key Return
  # The box that asks is named as the file dialog is.
  other_box() { replace=$(xdotool search --onlyvisible --name "^Save Grid File\$" | grep -v "^$save\$" | tail -n 1); [ -n "$replace" ]; }
  if wait_until 60 other_box; then
    dialog_stays_above "$replace" "Save Grid File (replace the file?)" "$profiles" "$main"
    xdotool windowactivate --sync "$replace" 2>/dev/null || true
    xdotool key Escape
    wait_until 30 window_closed "$replace" || true
    xdotool windowactivate --sync "$save" 2>/dev/null || true
    xdotool key Escape
  else
    echo "FAIL: the file dialog did not ask whether to replace the grid"; failed=1
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  exit "$failed"
'
xvfb-run -a -s "-screen 0 1366x768x24" bash -c "$session"
echo "PASS"
