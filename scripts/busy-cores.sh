#!/usr/bin/env bash
# Runs a ctest selection in a build folder pinned to two cores beside two busy loops on the same cores,
# as a loaded laptop or CI machine runs it, a number of times; prints each run's time, its result and
# the machine's load, and fails when a run fails (a failed test's output is in the run's log). A test
# that passes only on idle cores fails here.
# Usage: scripts/busy-cores.sh <build folder> <cores, e.g. 2,3> <runs> <ctest arguments...>
# e.g.   scripts/busy-cores.sh build 2,3 5 -L app -j4
set -euo pipefail
build=$(realpath "$1")
cores=$2
runs=$3
shift 3
cd "$(dirname "$0")/.."
# The environment test.sh gives the tests.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
loops=()
stop_loops() { [ ${#loops[@]} -eq 0 ] || kill "${loops[@]}" 2>/dev/null || true; }
trap stop_loops EXIT
for _ in 1 2; do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  loops+=($!)
done
failed=0
for run in $(seq 1 "$runs"); do
  start=$SECONDS
  status=0
  log=$build/busy-cores-$cores-$run.log
  (cd "$build" && taskset -c "$cores" ctest --timeout 600 --output-on-failure "$@" >"$log" 2>&1) || status=$?
  summary=$(grep -E 'tests passed|tests failed' "$log" | tail -1)
  echo "run $run: $((SECONDS - start)) s, exit $status, $summary, load $(cut -d' ' -f1-3 /proc/loadavg)"
  if [ "$status" -ne 0 ]; then
    grep -E '^\s+[0-9]+ - ' "$log" || true
    failed=1
  fi
done
exit "$failed"
