#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer (warnings as
# errors, a dozen sources compiled as one to keep the build short on two cores, and each changed one
# also compiled on its own, so that one that leaves out an include fails here and not in a plain build)
# in build/, with the benchmarks and the fuzz targets (on the project's libraries built shared, so that
# their code is on disk once and not in each of some fifty programs), and the Release build that
# korvel.sh starts in build-release/, and runs every test under CTest: one entry per test suite, the
# slow ones (label "slow") included, the format check (scripts/check-format.sh, label "format"), each
# benchmark once at its smallest size (label "bench"), each fuzz target's seeds replayed once (label
# "fuzz") and the real-window tests once more on the Release build (label "release"). Fails when the
# run changed or added a file in the checkout.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The tests work on copies: a run that changes or adds a file git would see fails. Each changed or new
# file is listed with a hash of its content, so a file that was changed before the run counts too.
checkout_state() {
  git status --porcelain=v1 -z --untracked-files=all | while IFS= read -r -d '' entry; do
    path=${entry:3}
    case $entry in R* | C*) IFS= read -r -d '' _ ;; esac
    printf '%s %s\n' "$entry" "$(git hash-object -- "$path" 2>/dev/null || echo gone)"
  done
}
in_git=false
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  in_git=true
  before=$(checkout_state)
fi
jobs=$(nproc)
# Paths relative to the checkout in the compiler cache, so that a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 -DKORVEL_BENCH=ON -DKORVEL_SHARED_LIBS=ON \
  -DKORVEL_RELEASE_KORVEL="$PWD/build-release/korvel" >/dev/null
cmake --build build -j "$jobs"
./scripts/compile-changed.sh build "$jobs"
# The programs as korvel.sh builds them; a fault that shows only with optimisation shows here.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 >/dev/null
cmake --build build-release -j "$jobs" --target korvel tabrix mosvane
# GCC 12's runtime guesses at an old glibc header in front of dynamic TLS blocks (those of the GDAL
# module, loaded on first use) and now and then reads a wild address, so the leak check's tracer
# dies on a clean exit. Thread stacks and static TLS are still scanned without the interceptor.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd build
status=0
ctest --output-on-failure -j "$jobs" --timeout 600 || status=$?
cd ..
if $in_git && [ "$(checkout_state)" != "$before" ]; then
  echo "test.sh: the run changed the checkout (tests must work on copies in temporary folders):"
  diff <(printf '%s\n' "$before") <(checkout_state) | grep '^[<>]' || true
  status=1
fi
exit "$status"
