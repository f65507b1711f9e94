#!/usr/bin/env bash
# The "Setup Inversion" page filled from a line's inversion database, shown by the window tests on a
# 1366 x 768 virtual X screen and kept as a screenshot; checks that it has colours (the page was
# drawn). Exits 77 (CTest's "skipped") when a tool it needs is missing.
# Usage: xvfb_setupinversion.sh <test_app executable> <screenshot file>
set -euo pipefail
tests=$1
shot=$2

source "$(dirname "$0")/../support/xvfb_common.sh"
need_tools xvfb-run import identify

mkdir -p "$(dirname "$shot")"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1366x768x24" env QT_QPA_PLATFORM=xcb KORVEL_SCREENSHOT="$shot" \
  "$tests" --gtest_filter='InversionWindowTest.ScreenshotOfTheFilledPage'
[ -s "$shot" ] || { echo "no screenshot"; exit 1; }
echo "Screenshot: $shot ($(identify -format '%wx%h' "$shot"))"
check_colours "$shot" 10 "the page shows no colours"
echo "PASS"
