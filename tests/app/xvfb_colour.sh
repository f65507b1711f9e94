#!/usr/bin/env bash
# Starts korvel on a copy of a project under a virtual X server with three sections, opens the
# "Section Colour Settings" panel from the keyboard (F8) and takes a screenshot of the main window once
# the panel has changed it and it has settled.
# Checks the pixels: the colour legend over the sections (boxes two pixels wide in many colours) and the
# black bar of the horizontal scale on its grey image.
# Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_colour.sh <korvel executable> <project folder> <screenshot file>
set -euo pipefail
korvel=$1
fixture=$2
shot=$3

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run xwininfo xdotool identify /usr/bin/python3
pick_grabber

copy_project "$fixture" '\r\nSectionCount=3\r\nStartup.File=L1030.cdi\r\n'

export KORVEL="$korvel" PROJECT="$work/project" SHOT="$shot" WORK="$work" GRABBER="$grabber"
session='
  set -euo pipefail
  source "$XVFB_COMMON"
  start_korvel_and_wait
  find_main_window
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  before=$(window_sum "$main")
  xdotool key --window "$main" F8
  grab_when "$SHOT" "$main" shows_change "$before" || echo "the panel did not show"
  stop_program
'
run_in_display 1920x1200 "$session"
echo "Screenshot: $shot"
/usr/bin/python3 - "$shot" <<'PY'
import subprocess, sys

shot = sys.argv[1]
ppm = subprocess.run(["convert", shot, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
# P6 header: magic, width, height, maximum, each followed by white space.
fields, pos = [], 0
while len(fields) < 4:
    while ppm[pos:pos + 1].isspace():
        pos += 1
    start = pos
    while not ppm[pos:pos + 1].isspace():
        pos += 1
    fields.append(ppm[start:pos])
pos += 1
w, h = int(fields[1]), int(fields[2])
data = ppm[pos:]
def px(x, y):
    i = 3 * (y * w + x)
    return tuple(data[i:i + 3])

# The legend: a row where, over 300 pixels or more, the colour changes every second pixel.
legend = None
for y in range(h):
    run, pairs, start = 1, 0, 0
    for x in range(1, w):
        if px(x, y) == px(x - 1, y):
            run += 1
            continue
        if run == 2:
            pairs += 1
            if pairs >= 150:
                legend = (start, y)
                break
        else:
            pairs, start = 0, x
        run = 1
    if legend:
        break
print("legend boxes found at", legend)

# The horizontal scale: a black run of 190 pixels or more on a row with grey (0x808080) above it.
scale = None
for y in range(2, h):
    run = 0
    for x in range(w):
        if px(x, y) == (0, 0, 0) and px(x, y - 3) == (128, 128, 128):
            run += 1
            if run >= 190:
                scale = (x - run + 1, y)
                break
        else:
            run = 0
    if scale:
        break
print("scale bar found at", scale)
if not legend or not scale:
    print("FAIL: the legend or the scale bar is not in the window")
    sys.exit(1)
PY
echo "PASS"
