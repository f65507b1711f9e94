#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server of a small laptop's size (1366 x 768)
# with a window manager, opens the plan map (a window that stays on top) over the main window, then
# opens the main window's dialogs "Select From List" (Project > Select Project) and "Select Project
# Directory" (Ctrl+O) and clicks, as a user would, on the plan map and on the main window beside the
# dialog: the dialog must stay the top of the window manager's stacking order after each click, or the
# user cannot see the question the program waits for. Exits 77 (CTest's "skipped") when a tool it needs
# is missing.
# Usage: xvfb_dialogsabove.sh <korvel executable> <project folder>
set -euo pipefail
korvel=$1
fixture=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xprop xdotool openbox wmctrl

copy_project "$fixture" '\r\nEscAction.Map.On=1\r\nEscAction.Profile.On=0\r\nEscAction.Navigation.On=0\r\n'
# A project chosen before, so that Select Project has one to list.
mkdir -p "$work/config/TRV"
printf '[General]\nStartup.Recent=%s\n' "$work/project" >"$work/config/TRV/Korvel.ini"

export KORVEL="$korvel" PROJECT="$work/project" WORK="$work"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_under_openbox
  press() { press_on "$main" "$1"; } # the keys $1 on the main window
  press Escape
  plan=$(wait_for_window "AEM Plan Map")
  if [ -z "$plan" ]; then echo "FAIL: the plan map did not open"; kill "$pid"; exit 1; fi
  # The plan map over the middle of the main window, where its dialogs open.
  place_window "$plan" 380 160 760 480
  failed=0
  # Each dialog is clicked beside on the plan map and on the main window.
  check_dialog_above "alt+p s" "^Select From List\$" "$plan" "$main"
  check_dialog_above "ctrl+o" "^Select Project Directory\$" "$plan" "$main"
  stop_program
  exit "$failed"
'
xvfb-run -a -s "-screen 0 1366x768x24" bash -c "$session"
echo "PASS"
