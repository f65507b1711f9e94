#!/usr/bin/env bash
# Checks how the window tests set a project's settings: a name the settings file holds already is
# replaced, not added a second time (the program reads the first line of a name, so a demo opened
# before kept its own central line), other lines stay as they were, and every line ends in CR LF.
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # name, settings file text, settings to set, expected file text
  printf '%b' "$2" >"$dir/Korvel.ini"
  set_project_settings "$dir/Korvel.ini" "$3"
  if [ "$(cat "$dir/Korvel.ini")" != "$(printf '%b' "$4")" ]; then
    echo "FAIL: $1"; echo "got:"; od -c "$dir/Korvel.ini"; fail=1
  fi
}
check "a session's central line is replaced" \
  'CDI.StnIDX=6\r\nSectionCount=1\r\nStartup.File=L1000.cdi\r\nVerticalExaggeration=10\r\n' \
  '\r\nSectionCount=5\r\nStartup.File=L1030.cdi\r\n' \
  'CDI.StnIDX=6\r\nVerticalExaggeration=10\r\nSectionCount=5\r\nStartup.File=L1030.cdi\r\n'
check "names compare ignoring case" \
  'startup.file=L1000.cdi\r\nRes.Log=1\r\n' '\r\nStartup.File=L1030.cdi\r\n' \
  'Res.Log=1\r\nStartup.File=L1030.cdi\r\n'
check "a last line without a line end" \
  'Res.Log=1' '\r\nSectionCount=3\r\n' 'Res.Log=1\r\nSectionCount=3\r\n'
check "a value that holds '='" \
  'FileTypes=a=b\r\nX=1\r\n' '\r\nFileTypes=c=d\r\n' 'X=1\r\nFileTypes=c=d\r\n'
check "nothing to set" 'Res.Log=1\r\n' '' 'Res.Log=1\r\n'
[ "$fail" -eq 0 ] && echo PASS
exit "$fail"
