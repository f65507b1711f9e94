#!/usr/bin/env bash
# Starts tabrix under a virtual X server of 1366 x 768 twice: on a workspace, which opens on its
# Workspace page with the references checked (green and red cells), and on a mesh file, whose "3D" page
# is then driven by mouse and keyboard to display the mesh (its core in red). Keeps both screenshots (PNG
# files a person can open), each taken once those colours show, and checks they are on screen. Exits 77 (CTest's "skipped") when a
# tool it needs is missing.
# Usage: xvfb_tabrix_tools.sh <tabrix executable> <screenshot file prefix>
set -euo pipefail
tabrix=$1
prefix=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool convert
pick_grabber

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/runtime" "$work/tree/gis" "$work/tree/ws/local" "$work/tree/mesh"
chmod 700 "$work/runtime"
for f in gis/roads.tab gis/roads.dat ws/local/lakes.TAB; do printf x >"$work/tree/$f"; done
printf '!Workspace\r\n!Version 600\r\nOpen Table "%s" As roads Interactive\r\nOpen Table "local\\lakes" As lakes Interactive\r\nOpen Table "G:\\GIS\\towns.tab" As towns Interactive\r\nMap From roads,lakes\r\n' \
  "$work/tree/gis/roads.tab" >"$work/tree/ws/site.wor"
printf '12 10 6\n500000 7000000 300\n60 40 20 8*10 40\n50 30 6*10 30 50\n5 5 10 20 40 80\n' >"$work/tree/mesh/site.msh"

# The number of pixels of one colour in a screenshot.
colour_pixels() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace gray -format '%[fx:int(w*h*mean+0.5)]' info:
}

export TABRIX="$tabrix" WORK="$work" GRABBER="$grabber" TREE="$work/tree" COLOUR_PIXELS="$(declare -f colour_pixels)"

export SHOT="${prefix}_workspace.png"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*site.wor" "$TABRIX" "$TREE/ws/site.wor"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  eval "$COLOUR_PIXELS"
  checked() { [ "$(colour_pixels "$1" "#00FF00")" -ge 5000 ] && [ "$(colour_pixels "$1" "#FF0000")" -ge 5000 ]; }
  grab_when "$SHOT" root checked || true
  stop_program
'
run_in_display 1366x768 "$session"
green=$(colour_pixels "$SHOT" "#00FF00")
red=$(colour_pixels "$SHOT" "#FF0000")
echo "workspace page: $green green and $red red pixels"
if [ "$green" -lt 5000 ] || [ "$red" -lt 5000 ]; then echo "FAIL: the checked references are not on screen"; exit 1; fi

export SHOT="${prefix}_mesh.png" MESH="$work/tree/mesh/site.msh"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_and_wait_for_window "\"Tabrix: v.*site.msh" "$TABRIX" "$MESH"
  window=$(xdotool search --name "Tabrix: v" | head -1)
  place_window "$window" 0 0 1366 768
  # The "3D" tab, the Mesh edit, then "Display Mesh -->": the program takes its input in order, the page
  # shown before the click on its edit.
  tabrix_show_tab 3D
  xdotool mousemove 180 122 click 1
  xdotool type --delay 5 "$MESH"
  xdotool mousemove 180 550 click 1
  eval "$COLOUR_PIXELS"
  core() { [ "$(colour_pixels "$1" "#FF0000")" -ge 300 ]; }
  grab_when "$SHOT" root core || true
  stop_program
'
run_in_display 1366x768 "$session"
red=$(colour_pixels "$SHOT" "#FF0000")
echo "mesh page: $red red pixels"
if [ "$red" -lt 300 ]; then echo "FAIL: the mesh core is not on screen"; exit 1; fi
echo "PASS"
