#!/usr/bin/env bash
# Builds the libFuzzer targets fuzz/fuzz_*.cpp (one per file reader) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a time, every target starting from seeds
# made of the test fixtures and the demo project (and the public sample files when ../shared/realdata
# or $KORVEL_REALDATA holds them; scripts/fuzz-seeds.sh). test.sh builds the same targets as plain
# programs and replays those seeds once; the fuzzing itself is not part of it.
#   scripts/fuzz.sh [seconds per target, 300 by default] [target ...]
# A crash, an input that takes more than $slow seconds or one that needs more than $memory MB is a
# finding: it leaves its input in build-fuzz/findings/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
slow=2
memory=2048
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF -DKORVEL_LIBFUZZER=ON \
    -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" >/dev/null
cmake --build build-fuzz -j 3 --target "${targets[@]}"

scripts/fuzz-seeds.sh build-fuzz

# Leaks that libraries keep are known; any other is a finding.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export ASAN_OPTIONS="intercept_tls_get_addr=0:${ASAN_OPTIONS:-}" # see test.sh
status=0
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/findings/$target" "build-fuzz/corpus/$target"
    echo "== $target: $seconds s"
    length=65536
    [ "$target" = fuzz_mdb ] && length=300000
    # The target's temporary files, and those a stopped run could not remove, go with the run.
    export TMPDIR="$PWD/build-fuzz/tmp/$target"
    rm -rf "$TMPDIR"
    mkdir -p "$TMPDIR"
    if ! nice -n 19 "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout="$slow" -rss_limit_mb="$memory" \
        -max_len="$length" -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target/" \
        "build-fuzz/corpus/$target" 2>"build-fuzz/$target.log"; then
        kind=$(grep -m1 -oE "ERROR: libFuzzer: [a-z-]+|ERROR: AddressSanitizer: [a-z-]+|runtime error" \
            "build-fuzz/$target.log" || echo "a failure")
        echo "$target: $kind, see build-fuzz/$target.log and build-fuzz/findings/$target/"
        status=1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build-fuzz/$target.log" || true
    rm -rf "$TMPDIR"
done
exit $status
