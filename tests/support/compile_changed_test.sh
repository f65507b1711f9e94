#!/usr/bin/env bash
# Checks scripts/compile-changed.sh on a scratch project of three sources and two headers in a unity
# build, where b.cpp compiles beside a.cpp but not on its own once an include it needs is gone: a
# submission of two commits, the include removed from b.cpp and then an unrelated change, fails the
# check with or without a record of the last commit checked; the record narrows the check to the
# commits after it, and without one the commits older than a session are left out. A changed header is
# checked on its own, and brings its includers only when it lost an include: both a header that uses
# what it does not include and one whose lost include an includer needed fail the check. Then, in a
# clone of this checkout, the same two commits on the program's own source put it in the list of
# sources to check. A shallow clone checks every source and header.
#   compile_changed_test.sh <source folder> <build folder of the source>
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache" LC_ALL=C
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test \
  GIT_COMMITTER_EMAIL=test@example.org
fail=0
fails() { # what, whether the check must fail (yes/no), the scratch project's check's arguments
  local what=$1 expected=$2 status=0
  shift 2
  "$toy/scripts/compile-changed.sh" "$@" >"$work/out.txt" 2>&1 || status=$?
  if { [ "$expected" = yes ] && [ "$status" -eq 0 ]; } || { [ "$expected" = no ] && [ "$status" -ne 0 ]; }; then
    echo "FAIL: $what (exit status $status):"
    cat "$work/out.txt"
    fail=1
  fi
}
lists() { # what, the sources expected one a line ("" for none), the folder to list in, its build
  local got
  got=$("$3/scripts/compile-changed.sh" --list "$4" 2>&1 || echo "(exit status $?)")
  if [ "$got" != "$(printf '%b' "$2")" ]; then
    echo "FAIL: $1: listed:"
    echo "$got"
    fail=1
  fi
}
commit() { git -C "$toy" add -A && git -C "$toy" commit -q -m "$1"; }

toy="$work/toy"
mkdir -p "$toy/scripts"
cp "$source/scripts/compile-changed.sh" "$source/scripts/compile-alone.sh" "$toy/scripts/"
cat >"$toy/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(toy CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
include($source/cmake/KorvelTargets.cmake)
add_library(toy STATIC a.cpp b.cpp c.cpp one.h two.h)
target_include_directories(toy PRIVATE \${PROJECT_SOURCE_DIR})
korvel_compile_alone()
EOF
# one.h brings two.h to its includers without using it; a.cpp includes both, b.cpp one.h alone.
printf '#pragma once\nstruct Two {\n    int m = 2;\n};\n' >"$toy/two.h"
printf '#pragma once\n#include "two.h"\nstruct One {\n    int n = 1;\n};\n' >"$toy/one.h"
printf '#include "two.h"\n#include "one.h"\nint A() { return One{}.n + Two{}.m; }\n' >"$toy/a.cpp"
printf '#include "one.h"\nint B() { return One{}.n + Two{}.m; }\n' >"$toy/b.cpp"
printf 'int C() { return 3; }\n' >"$toy/c.cpp"
printf 'build/\n' >"$toy/.gitignore"
echo "a scratch project" >"$toy/README"
git -C "$toy" init -q
# The first commit is of an earlier session: five hours before the others.
GIT_COMMITTER_DATE="@$(($(date +%s) - 5 * 3600)) +0000" commit "three sources"
cmake -S "$toy" -B "$toy/build" -G Ninja -DCMAKE_UNITY_BUILD=ON >/dev/null
fails "a whole project that compiles" no "$toy/build" 2
lists "nothing changed since the recorded commit" "" "$toy" "$toy/build"

sed -i '/#include/d' "$toy/b.cpp"
commit "b.cpp without its include"
echo "changed" >>"$toy/README"
commit "an unrelated change"
fails "an include left out one commit before the last, with a record" yes "$toy/build" 2
lists "the commits after the record" 'b.cpp' "$toy" "$toy/build"
rm -rf "$XDG_CACHE_HOME"
fails "an include left out one commit before the last, without a record" yes "$toy/build" 2
lists "without a record, the commits of this session" 'b.cpp' "$toy" "$toy/build"
git clone -q --depth 1 "file://$toy" "$work/shallow"
lists "a shallow clone: every source" 'a.cpp\nb.cpp\nc.cpp\none.h\ntwo.h' "$work/shallow" "$toy/build"

git -C "$toy" checkout -q HEAD~2 -- b.cpp
commit "b.cpp with its include"
fails "the include put back" no "$toy/build" 2
printf '#pragma once\n#include "two.h"\nstruct One {\n    int n = 2;\n};\n' >"$toy/one.h"
commit "a header changed"
lists "a changed header: itself, not its includers" 'one.h' "$toy" "$toy/build"
fails "a changed header that compiles" no "$toy/build" 2

printf '#pragma once\nstruct One {\n    int n = 2;\n};\n' >"$toy/one.h"
commit "one.h without the include that b.cpp needed"
lists "a header that lost an include: its includers" 'a.cpp\nb.cpp\none.h' "$toy" "$toy/build"
fails "an include that an includer needed taken from a header" yes "$toy/build" 2
git -C "$toy" checkout -q HEAD~1 -- one.h
commit "one.h with its include"
fails "the header's include put back" no "$toy/build" 2

# b.cpp includes two.h itself; then one.h uses Two without including it: a.cpp and b.cpp still
# compile, each including two.h first, and only the header checked alone fails.
sed -i '1i #include "two.h"' "$toy/b.cpp"
commit "b.cpp includes two.h itself"
fails "b.cpp with both includes" no "$toy/build" 2
printf '#pragma once\nstruct One {\n    int n = Two{}.m;\n};\n' >"$toy/one.h"
commit "one.h uses what it does not include"
fails "a header that does not include what it uses" yes "$toy/build" 2

# The program's own source, in a clone: the same two commits, no record.
rm -rf "$XDG_CACHE_HOME"
git clone -q --shared "$source" "$work/clone"
toy="$work/clone"
cp "$source/scripts/compile-changed.sh" "$toy/scripts/" # this checkout's, committed or not
sed -i '0,/^#include "core\/ui\/hourglass.h"$/{//d}' "$toy/dataviewer/gisoutputscontroller.cpp"
commit "gisoutputscontroller.cpp without an include"
echo >>"$toy/README.md"
commit "an unrelated change"
listed=$("$toy/scripts/compile-changed.sh" --list "$build")
if ! grep -qx dataviewer/gisoutputscontroller.cpp <<<"$listed"; then
  echo "FAIL: dataviewer/gisoutputscontroller.cpp changed one commit before the last is not checked"
  fail=1
fi
[ "$fail" -eq 0 ] && echo PASS
exit "$fail"
