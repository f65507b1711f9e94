#!/usr/bin/env bash
# Builds the benchmarks (Release) in build-bench/ and runs the ones named, or all of them.
# Benchmarks are not tests: they do not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
if [ $# -eq 0 ]; then set -- build-bench/bench/bench_*; else set -- "${@/#/build-bench/bench/}"; fi
for b in "$@"; do [ -x "$b" ] && "$b"; done
