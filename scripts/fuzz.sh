#!/usr/bin/env bash
# Builds the libFuzzer targets fuzz/fuzz_*.cpp (one per file reader) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a time; the table readers start from
# seeds made of the test fixtures. Not part of test.sh.
#   scripts/fuzz.sh [seconds per target, 300 by default] [target ...]
# A finding leaves its input in build-fuzz/findings/<target>/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" >/dev/null
cmake --build build-fuzz -j 3 --target korvel_model

read -r -a qt_flags <<<"$(pkg-config --cflags Qt6Core Qt6Gui)"
read -r -a libs <<<"$(pkg-config --libs Qt6Core Qt6Gui gdal sqlite3 libmdb)"
for target in "${targets[@]}"; do
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -g $sanitize -fsanitize=fuzzer -fPIC -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII \
        -DQT_NO_KEYWORDS -I. -Ibuild-fuzz/generated "${qt_flags[@]}" "fuzz/$target.cpp" \
        build-fuzz/libkorvel_model.a build-fuzz/libkorvel_grids.a build-fuzz/libkorvel_tables.a \
        build-fuzz/libkorvel_core.a build-fuzz/libkorvel_platform.a "${libs[@]}" -o "build-fuzz/$target"
done

# Seeds: the fixtures, and for the two-file readers a table and its companion joined by a "@@@@" line.
seed() { mkdir -p "build-fuzz/corpus/$1"; cat "${@:2}" >"build-fuzz/corpus/$1/seed-$(date +%s%N)"; }
fixtures=tests/fixtures/tables
for f in "$fixtures"/*; do seed fuzz_delimited "$f"; done
for f in "$fixtures"/*.las; do seed fuzz_las "$f"; done
printf '@@@@\n' >build-fuzz/separator
printf '100 500000.0 1.0 2.0 3.0\n101 500010.0 1.1 2.1 3.1\n' >build-fuzz/records
seed fuzz_gdf "$fixtures/survey.dfn" build-fuzz/separator build-fuzz/records
printf '/ comment\nChannelFile:win.chn\nStn,Line,Easting,Northing,RL,C,Current,CH01,CH02\n1,2,3,4,5,Z,6,7,8\n' \
    >build-fuzz/tem
printf 'Centre Width\n0.1 0.05\n0.2 x\n' >build-fuzz/chn
seed fuzz_tem build-fuzz/tem build-fuzz/separator build-fuzz/chn
printf '#' >build-fuzz/hash
seed fuzz_overlays tests/fixtures/mapinfo/two.con
seed fuzz_overlays build-fuzz/hash tests/fixtures/mapinfo/points.ipd

status=0
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/findings/$target" "build-fuzz/corpus/$target"
    echo "== $target: $seconds s"
    if ! "build-fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target/" "build-fuzz/corpus/$target" 2>"build-fuzz/$target.log"; then
        echo "$target: a finding, see build-fuzz/$target.log and build-fuzz/findings/$target/"
        status=1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "build-fuzz/$target.log" || true
done
exit $status
