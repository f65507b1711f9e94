# Sourced by the Xvfb screenshot scripts: their tool checks, the screen grabber, and starting korvel
# inside the virtual display until its drawing has settled.

# xvfb-run drops exported functions, so the session inside the display sources this file again.
XVFB_COMMON=$(realpath "${BASH_SOURCE[0]}")
export XVFB_COMMON

# Exits 77 (CTest's "skipped") when one of the tools is missing.
need_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# Sets grabber to "import" or "xwd" (with convert); exits 77 when neither is there.
pick_grabber() {
  if command -v import >/dev/null; then
    grabber=import
  elif command -v xwd >/dev/null && command -v convert >/dev/null; then
    grabber=xwd
  else
    echo "SKIP: neither import nor xwd with convert is installed"
    exit 77
  fi
}

# Copies the project folder $1 into a fresh temporary folder (removed on exit), sets the settings of
# the text $2 ("\r\nName=value" lines) in its Korvel.ini and makes the settings and runtime folders.
# Sets work.
copy_project() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$1" "$work/project"
  set_project_settings "$work/project/Korvel.ini" "$2"
  mkdir -p "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
}

# Sets the settings of the text $2 in the settings file $1. A name the file holds already loses its
# old line: the program takes the first line of a name, and a project that was opened before (the
# demo after "./korvel.sh examples/demo") holds the central line and ranges of that session.
set_project_settings() {
  local ini=$1 settings names
  settings=$(printf '%b' "$2" | tr -d '\r')
  names=$(printf '%s\n' "$settings" | awk -F= 'NF > 1 { print tolower($1) }')
  if [ -f "$ini" ] && [ -n "$names" ]; then
    awk -v names="$names" 'BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) drop[list[i]] = 1 }
      { line = $0; sub(/\r$/, "", line); split(line, kv, "="); if (!(tolower(kv[1]) in drop)) printf "%s\r\n", line }' \
      "$ini" >"$ini.new"
    mv "$ini.new" "$ini"
  fi
  if [ -s "$ini" ] && [ "$(tail -c 1 "$ini" | od -An -c | tr -d ' ')" != '\n' ]; then printf '\r\n' >>"$ini"; fi
  printf '%s\n' "$settings" | awk 'NF > 0 { printf "%s\r\n", $0 }' >>"$ini"
}

# Copies the named grids of the folder $1/geosoft_grd into the "grids" folder of a fresh temporary
# folder (removed on exit), beside the settings and runtime folders; exits 77 (CTest's "skipped") when
# one of them is missing. Sets work.
copy_grids() {
  local realdata=$1 g
  shift
  for g in "$@"; do
    if [ ! -f "$realdata/geosoft_grd/$g" ]; then
      echo "SKIP: no grid at $realdata/geosoft_grd/$g"
      exit 77
    fi
  done
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/grids" "$work/config/TRV" "$work/runtime"
  chmod 700 "$work/runtime"
  for g in "$@"; do cp "$realdata/geosoft_grd/$g" "$work/grids/"; done
}

# Inside the display: sets main to korvel's main window, or ends the session when there is none.
find_main_window() {
  main=$(xdotool search --name "^Korvel DB: " | head -1)
  if [ -z "$main" ]; then echo "no main window"; kill "$pid"; exit 1; fi
}

# Inside the display: sets W, H, X and Y to the size and place on the screen of window $1.
window_geometry() {
  read -r W H X Y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w, h, x, y}')
}

# Inside the display: the frame the window manager drew around window $1, as "left right top bottom";
# nothing while it has drawn none.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,
}

# Inside the display: the place and size on the screen of window $1 with the frame the window manager
# drew around it, as "x y width height".
frame_geometry() {
  local W H X Y l r t b
  window_geometry "$1"
  read -r l r t b < <(frame_extents "$1")
  echo "$((X - ${l:-0})) $((Y - ${t:-0})) $((W + ${l:-0} + ${r:-0})) $((H + ${t:-0} + ${b:-0}))"
}

# Inside the display: runs the command (the remaining arguments) every quarter second until it succeeds,
# for at most $1 seconds; fails when it never does. A step waits so for what it needs, not for a fixed
# time that a busy machine outlasts.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.25
  done
}

# Inside the display: waits until what the command (the remaining arguments) prints has stayed the same,
# and not empty, for a second; for at most $1 seconds, failing after that.
wait_steady() {
  local end=$((SECONDS + $1)) last="" now held=0
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    now=$("$@" 2>/dev/null || true)
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      held=$((held + 1))
      [ "$held" -lt 4 ] || return 0
    else
      held=0
    fi
    last=$now
    sleep 0.25
  done
  return 1
}

# Inside the display: the place, size and map state of window $1, and the frame a window manager drew
# around it; nothing while the window is not mapped.
window_state() {
  local state
  state=$(xwininfo -id "$1" | grep -E 'Absolute upper-left|^  Width|^  Height|Map State')
  grep -q IsViewable <<<"$state" || return 1
  echo "$state"
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true
}

# Inside the display: waits until window $1 is mapped and its place, size and frame have stayed the
# same for a second, for at most $2 seconds (a minute unless given); fails after that.
wait_window_settled() {
  wait_steady "${2:-60}" window_state "$1"
}

# Inside the display: moves window $1 to ($2, $3), sizes it $4 x $5, and waits until it has settled
# there. A window still settling (its saved or least size) can undo a move: it is moved again, twice at
# most, and then taken as it settled. Fails when it does not settle within a minute. W, H, X and Y
# stay as they were.
place_window() {
  local window=$1 x=$2 y=$3 w=$4 h=$5 moves W H X Y
  for moves in 1 2 3; do
    xdotool windowmove "$window" "$x" "$y" windowsize "$window" "$w" "$h" 2>/dev/null || true
    if ! wait_window_settled "$window"; then
      echo "window $window did not settle at $x,$y ${w}x${h}"
      return 1
    fi
    window_geometry "$window"
    [ "$X $Y $W $H" != "$x $y $w $h" ] || return 0
  done
}

# Inside the display: ends the program started last and waits for it; one that stopped itself at a notice
# (KORVEL_STOP_AT_NOTICES) is continued, or it would never take the signal to end.
stop_program() {
  kill "$pid" 2>/dev/null || true
  kill -CONT "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Inside the display: whether process $1 is stopped (by a signal), as a program that stops itself at a
# notice for a check is.
program_stopped() {
  [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = T ]
}

# Inside the display: starts $KORVEL on $PROJECT with its settings under $WORK and waits for the main
# window and its first drawing, then until no further redraw comes for a second (a late resize redraws
# once more). Sets pid, drawn (the file of redraw reports) and quiet (4 or more once drawing settled).
# Exits 1 when korvel ends early.
start_korvel_and_wait() {
  local reports=0 now
  quiet=0
  drawn="$WORK/drawn.txt"
  rm -f "$drawn"
  XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    KORVEL_DRAWN_FILE="$drawn" QT_QPA_PLATFORM=xcb "$KORVEL" "$PROJECT" >"$WORK/korvel.log" 2>&1 &
  pid=$!
  local end=$((SECONDS + 180))
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "korvel ended early:"; cat "$WORK/korvel.log"; exit 1
    fi
    now=0
    if [ -f "$drawn" ]; then now=$(wc -l <"$drawn"); fi
    if [ "$now" -gt 0 ] && [ "$now" -eq "$reports" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    reports=$now
    if [ "$quiet" -ge 4 ] && grep -q "\"Korvel DB: " <<<"$(xwininfo -root -tree)"; then break; fi
  done
}

# Inside the display: starts openbox and korvel as start_korvel_and_wait does, and waits until the main
# window (main) has settled; ends the session when it does not.
start_korvel_under_openbox() {
  start_openbox
  start_korvel_and_wait
  find_main_window
  wait_window_settled "$main" || { echo "FAIL: the main window did not settle"; kill "$pid"; exit 1; }
}

# Inside the display: whether window $1, activated, has the keyboard focus.
has_focus() {
  xdotool windowactivate "$1" 2>/dev/null || true
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

# Inside the display: presses the keys $2 on window $1 once it has the keyboard focus; ends the session
# when it does not get it within a minute.
press_on() {
  wait_until 60 has_focus "$1" || { echo "FAIL: the window did not get the keyboard focus for $2"; exit 1; }
  xdotool key $2
}

# Inside the display: prints the id of the first visible window whose name matches $1, waiting up to $2
# seconds (a minute unless given: a busy machine opens a window of the sanitized build slowly); prints
# nothing when none comes.
wait_for_window() {
  local id="" end=$((SECONDS + ${2:-60}))
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -z "$id" ] && [ "$SECONDS" -lt "$end" ] || break
    sleep 0.25
  done
  echo "$id"
}

# Inside the display: whether the name of window $1 matches the grep pattern $2.
window_named() {
  grep -q "$2" <<<"$(xwininfo -id "$1" 2>/dev/null)"
}

# Inside the display: moves the mouse down the middle of the rectangle $3 x $4 at ($5, $6), a small
# step sideways on each row, until the name of window $1 matches $2. A busy program may name it after the
# mouse has gone by: then it is waited for, a minute at most.
sweep_until_named() {
  local window=$1 pattern=$2 w=$3 h=$4 x=$5 y=$6 yy
  for yy in $(seq $((y + 60)) 12 $((y + h - 40))); do
    xdotool mousemove $((x + w / 2)) "$yy"
    sleep 0.1
    xdotool mousemove $((x + w / 2 + 9)) "$yy"
    sleep 0.2
    if window_named "$window" "$pattern"; then return 0; fi
  done
  wait_until 60 window_named "$window" "$pattern"
}

# Inside the display: starts the program (the remaining arguments) with its settings under $WORK and
# waits until a window whose caption matches the grep pattern is there. Sets pid. Exits 1 when the
# program ends early or no such window appears within three minutes.
start_and_wait_for_window() {
  local pattern=$1
  shift
  XDG_CONFIG_HOME="$WORK/config" KORVEL_SETTINGS_DIR="$WORK/config" XDG_RUNTIME_DIR="$WORK/runtime" \
    QT_QPA_PLATFORM=xcb "$@" >"$WORK/program.log" 2>&1 &
  pid=$!
  local end=$((SECONDS + 180))
  while [ "$SECONDS" -lt "$end" ]; do
    sleep 0.25
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$1 ended early:"; cat "$WORK/program.log"; exit 1
    fi
    if grep -q "$pattern" <<<"$(xwininfo -root -tree)"; then return 0; fi
  done
  echo "no window with the caption $pattern appeared"; xwininfo -root -tree; kill "$pid"; exit 1
}

# Inside the display: the pixels of window $1 ("root": the whole screen) as a PPM picture, taken with
# $GRABBER, on the standard output. A PPM holds no time stamp: the same pixels give the same bytes.
window_pixels() {
  if [ "$GRABBER" = import ]; then
    import -window "$1" ppm:-
  elif [ "$1" = root ]; then
    xwd -root -silent | convert xwd:- ppm:-
  else
    xwd -id "$1" -silent | convert xwd:- ppm:-
  fi
}

# Inside the display: a checksum of the pixels of window $1 ("root": the whole screen).
window_sum() {
  window_pixels "$1" 2>/dev/null | md5sum | cut -d' ' -f1
}

# Inside the display: grabs window $2 ("root": the whole screen) into the picture $1 (a PNG) once what it
# shows passes the check (the remaining arguments, run with a grab's file added) and has not changed since
# the grab before. A picture is taken when the program shows what it promises, not after a fixed time
# that a busy machine outlasts. Tries for $GRAB_SECONDS seconds (two minutes unless set) at most and then
# fails, leaving the last grab in $1.
grab_when() {
  local file=$1 window=$2 end=$((SECONDS + ${GRAB_SECONDS:-120})) last="" now found=1
  shift 2
  mkdir -p "$(dirname "$file")"
  while :; do
    window_pixels "$window" >"$file.ppm" 2>/dev/null || true
    now=$(md5sum <"$file.ppm")
    if [ "$now" = "$last" ] && "$@" "$file.ppm"; then found=0; break; fi
    last=$now
    [ "$SECONDS" -lt "$end" ] || break
    sleep 0.25
  done
  convert "$file.ppm" "$file"
  rm -f "$file.ppm"
  return "$found"
}

# Checks for grab_when, the picture last. Whether it holds $1 colours or more.
shows_colours() {
  [ "$(identify -format '%k' "$2" 2>/dev/null || echo 0)" -ge "$1" ]
}

# Whether the picture differs from the pixels whose checksum (window_sum) is $1.
shows_change() {
  [ "$(md5sum <"$2" | cut -d' ' -f1)" != "$1" ]
}

# Whether the picture holds $2 pixels or more of the colour $1.
shows_pixels() {
  local n
  n=$(convert "$3" -fill black +opaque "$1" -fill white -opaque "$1" -colorspace gray \
    -format '%[fx:int(w*h*mean+0.5)]' info: 2>/dev/null || echo 0)
  [ "$n" -ge "$2" ]
}

# Whether the picture passes every check given, each as one word with its arguments split at commas
# ("shows_colours,8 shows_change,<sum>").
shows_all() {
  local file=${*: -1} check
  for check in "${@:1:$#-1}"; do
    # shellcheck disable=SC2086
    ${check//,/ } "$file" || return 1
  done
}

# Inside the display: runs the command (the remaining arguments), then grabs window $2 ("root": the whole
# screen) into $1 once it shows a change from before the command and has settled; fails when no change
# shows (as grab_when does).
grab_after() {
  local file=$1 window=$2 before
  shift 2
  before=$(window_sum "$window")
  "$@"
  grab_when "$file" "$window" shows_change "$before"
}

# Inside the display: clicks the menu title at ($1, $2) of the screen, waits until the menu shows, then
# clicks its item at ($3, $4). A click that came before the menu showed would land on what lies under
# it. Fails when no menu shows within a minute.
choose_from_menu() {
  xdotool mousemove "$1" "$2" click 1
  wait_until 60 popup_shown "$pid" || return 1
  xdotool mousemove "$3" "$4" click 1
}

# Inside the display: the whole screen into $SHOT with $GRABBER; the folder is made when missing.
grab_screen() {
  mkdir -p "$(dirname "$SHOT")"
  if [ "$GRABBER" = import ]; then import -window root "$SHOT"; else xwd -root -silent | convert xwd:- "$SHOT"; fi
}

# Runs the session text in a virtual display of the given size ("1600x1000"). On a loaded machine a
# session has ended early once; it gets a second attempt (a program that really fails fails both).
run_in_display() {
  if ! xvfb-run -a -s "-screen 0 ${1}x24" bash -c "$2"; then
    echo "retrying once in a new virtual display"
    xvfb-run -a -s "-screen 0 ${1}x24" bash -c "$2"
  fi
}

# Exits 1 when the screenshot holds fewer colours than the given number.
check_colours() {
  local colours
  colours=$(identify -format '%k' "$1")
  echo "Screenshot $1 holds $colours colours"
  if [ "$colours" -lt "$2" ]; then
    echo "FAIL: $3"
    exit 1
  fi
}

# The table viewer's pages in the order they stand (the order TCSVMainForm::AddPage keeps), whichever
# is made first: add a page's caption here when a page is added.
tabrix_pages=("CSV DATA" "XY PLOT" "LINE PLOT" MAP Text Workspace Compositing "Block Shredding" Stats
  "Distinct Values" "TEM Profile" "LAS Plots" "Formula Settings" "Output Tools" TESTING Update
  "Multi XY Plot" Options Ranges 3D Histogram Dates)

# Shows a table viewer page by turning the mouse wheel over its tab bar: first back to the first page,
# then one notch a page. The pages do not all fit on a 1366-wide screen and the bar scrolls, so a
# click at a fixed x could not reach every page, nor stay right when a page is added in front.
# Usage: tabrix_show_tab <caption> [window]   (without a window, the window is at 0,0 of the screen)
tabrix_show_tab() {
  local caption=$1 window=${2:-} k at=-1
  for k in "${!tabrix_pages[@]}"; do
    if [ "${tabrix_pages[$k]}" = "$caption" ]; then at=$k; fi
  done
  if [ "$at" -lt 0 ]; then
    echo "no tab $caption" >&2
    return 1
  fi
  if [ -n "$window" ]; then
    xdotool mousemove --window "$window" 44 34
  else
    xdotool mousemove 44 34
  fi
  xdotool click --repeat "${#tabrix_pages[@]}" --delay 30 4
  if [ "$at" -gt 0 ]; then
    xdotool click --repeat "$at" --delay 30 5
  fi
}

# Inside the display: starts openbox, the window manager the stacking tests click through, and waits
# until it manages windows; fails when it does not start within a minute.
start_openbox() {
  openbox >/dev/null 2>&1 &
  wait_until 60 eval 'wmctrl -m >/dev/null 2>&1' || { echo "the window manager did not start"; return 1; }
}

# Inside the display: the ids of the managed windows from the bottom of the stack to its top, one a
# line, as the window manager keeps them.
stacking_order() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# *//' | tr ',' '\n' | tr -d ' ' |
    while read -r w; do [ -n "$w" ] && printf '%d\n' "$w"; done
}

# Inside the display: the names of the managed windows, bottom to top, on one line ("a" | "b" | ...).
stacking_names() {
  local w names=""
  for w in $(stacking_order); do
    names="$names | $(xprop -id "$w" WM_NAME | sed -n 's/^WM_NAME([^)]*) = //p')"
  done
  echo "${names# | }"
}

# Inside the display: whether window $1 is the top of the stack.
stacked_last() {
  [ "$(stacking_order | tail -n 1)" = "$(($1))" ]
}

# Inside the display: clicks, as a user would, near the bottom left corner of each window given after
# the first two arguments (where a dialog opened over the middle of the screen does not lie), and
# checks before the clicks and after each that the dialog $1 (named $2 in the log) is the top of the
# window manager's stacking order. Sets failed to 1 where it is not.
dialog_stays_above() {
  local dialog=$1 name=$2 target clicked X Y W H
  shift 2
  wait_window_settled "$dialog" 30 || true
  echo "\"$name\" open: $(stacking_names)"
  stacked_last "$dialog" || { echo "FAIL: \"$name\" is not on top as it opens"; failed=1; }
  for target in "$@"; do
    window_geometry "$target"
    xdotool mousemove $((X + 12)) $((Y + H - 12)) click 1
    wait_steady 10 stacking_order || true
    clicked=$(xprop -id "$target" WM_NAME | sed -n 's/^WM_NAME([^)]*) = //p')
    echo "after a click on $clicked: $(stacking_names)"
    stacked_last "$dialog" || { echo "FAIL: a click on $clicked hid \"$name\""; failed=1; }
  done
}

# Inside the display: whether program $1 (its process id) shows a window the window manager does not
# frame: a menu's popup.
popup_shown() {
  local id info
  for id in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    [[ "$info" == *"Override Redirect State: yes"* && "$info" == *IsViewable* ]] || continue
    [ "$(xprop -id "$id" _NET_WM_PID 2>/dev/null | sed -n 's/.*= //p')" = "$1" ] && return 0
  done
  return 1
}

# Inside the display: a checksum of the screen's pixels in the rectangle $3 x $4 at ($1, $2).
screen_region_sum() {
  if [ "$GRABBER" = import ]; then
    import -window root -crop "${3}x${4}+${1}+${2}" rgb:-
  else
    xwd -root -silent | convert xwd:- -crop "${3}x${4}+${1}+${2}" rgb:-
  fi | md5sum
}

# Inside the display: whether the rectangle $3 x $4 at ($1, $2) no longer shows what checksum $5 says.
screen_region_changed() {
  [ "$(screen_region_sum "$1" "$2" "$3" "$4")" != "$5" ]
}

# Inside the display: whether window $1 is gone from the screen (closed or unmapped).
window_closed() {
  [[ "$(xwininfo -id "$1" 2>/dev/null || true)" != *IsViewable* ]]
}

# Inside the display: presses the keys $1 through the caller's press, waits for the window whose name
# matches $2, checks with dialog_stays_above that it stays on top through a click on each window given
# after, then closes it with Escape. A dialog that does not open sets failed to 1.
check_dialog_above() {
  local keys=$1 pattern=$2 dialog
  shift 2
  press "$keys"
  dialog=$(wait_for_window "$pattern")
  if [ -z "$dialog" ]; then echo "FAIL: no dialog \"$pattern\" after $keys"; failed=1; return; fi
  dialog_stays_above "$dialog" "$pattern" "$@"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  wait_until 30 window_closed "$dialog" || true
}
