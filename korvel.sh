#!/usr/bin/env bash
# Installs what is missing, builds a Release build in build-release/ when it is out of date, and
# starts Korvel DB on the given project folder (the last project when none is given).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/install-deps.sh"
# The same configuration as the Release build that test.sh tests, made once: the build step runs
# CMake again by itself when a CMake file changed.
if [ ! -f "$here/build-release/CMakeCache.txt" ] || [ ! -f "$here/build-release/build.ninja" ]; then
  cmake -S "$here" -B "$here/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 >/dev/null
fi
cmake --build "$here/build-release" -j "$(nproc)" --target korvel tabrix mosvane
args=()
if [ $# -gt 0 ]; then
  args=("$(cd "$1" 2>/dev/null && pwd || echo "$1")" "${@:2}")
fi
exec "$here/build-release/korvel" "${args[@]}"
