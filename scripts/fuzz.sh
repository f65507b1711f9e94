#!/usr/bin/env bash
# Builds the libFuzzer targets fuzz/fuzz_*.cpp (one per file reader) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each for a time, every target starting from seeds
# made of the test fixtures and the demo project (and the public sample files when ../shared/realdata
# or $KORVEL_REALDATA holds them). Not part of test.sh.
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
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize -fsanitize=fuzzer-no-link" >/dev/null
cmake --build build-fuzz -j 3 --target korvel_model

read -r -a qt_flags <<<"$(pkg-config --cflags Qt6Core Qt6Gui)"
read -r -a libs <<<"$(pkg-config --libs Qt6Core Qt6Gui gdal sqlite3 libmdb zlib)"
for target in "${targets[@]}"; do
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -g $sanitize -fsanitize=fuzzer -fPIC -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII \
        -DQT_NO_KEYWORDS -I. -Ibuild-fuzz/generated "${qt_flags[@]}" "fuzz/$target.cpp" \
        build-fuzz/libkorvel_model.a build-fuzz/libkorvel_grids.a build-fuzz/libkorvel_tables.a \
        build-fuzz/libkorvel_core.a build-fuzz/libkorvel_platform.a "${libs[@]}" -o "build-fuzz/$target"
done

# Seeds: the fixtures and the demo; a two-file reader's input is a table and its companion joined by a
# "@@@@" line, and a section's input starts with a byte of reading options.
seed() {
    local out
    out="build-fuzz/corpus/$1/seed-$(date +%s%N)"
    mkdir -p "build-fuzz/corpus/$1"
    cat "${@:2}" >"$out"
    truncate -s "<${max_len:-65536}" "$out"
}
fixtures=tests/fixtures
demo=examples/demo
# The public sample files, beside the project unless KORVEL_REALDATA names their folder.
realdata=${KORVEL_REALDATA:-../shared/realdata}
for f in "$fixtures"/tables/* "$fixtures"/colours/* "$fixtures"/coords/*.csv "$demo"/*.chn; do seed fuzz_delimited "$f"; done
for f in "$fixtures"/tables/*.las; do seed fuzz_las "$f"; done
printf '@@@@\n' >build-fuzz/separator
printf '100 500000.0 1.0 2.0 3.0\n101 500010.0 1.1 2.1 3.1\n' >build-fuzz/records
seed fuzz_gdf "$fixtures/tables/survey.dfn" build-fuzz/separator build-fuzz/records
printf '/ comment\nChannelFile:win.chn\nStn,Line,Easting,Northing,RL,C,Current,CH01,CH02\n1,2,3,4,5,Z,6,7,8\n' \
    >build-fuzz/tem
printf 'Centre Width\n0.1 0.05\n0.2 x\n' >build-fuzz/chn
seed fuzz_tem build-fuzz/tem build-fuzz/separator build-fuzz/chn
seed fuzz_drilling "$demo/drillholes/collars.csv" build-fuzz/separator "$demo/drillholes/logs/DH01.csv"
seed fuzz_tem "$fixtures/sections/L1010.TEM" build-fuzz/separator "$fixtures/sections/L1010.chn"
for options in 0 1 2 5; do
    printf "\\$(printf %o "$options")" >build-fuzz/options
    seed fuzz_sections build-fuzz/options "$fixtures/sections/L1010.cdi"
    seed fuzz_surface build-fuzz/options "$fixtures/interp/surface.csv"
    seed fuzz_annotations build-fuzz/options "$fixtures/annotations/L1.cdi-annotation.csv"
done
for f in "$demo"/L10[0-1]0.cdi; do seed fuzz_sections build-fuzz/options "$f"; done
for f in "$demo"/L10[0-1]0.tem; do seed fuzz_tem "$f" build-fuzz/separator "${f%.tem}.chn"; done
for f in "$demo"/*-interp*.csv; do [ -e "$f" ] && seed fuzz_surface build-fuzz/options "$f"; done
for f in "$fixtures"/app/Korvel.ini "$fixtures"/settings/Korvel.ini "$demo"/Korvel.ini; do seed fuzz_settings "$f"; done
for f in "$fixtures"/sections/*; do seed fuzz_blobcodec "$f"; done
# An Access file is a few pages of 2 or 4 KB at the least.
max_len=300000
for f in "$realdata"/mdb/*.mdb; do [ -e "$f" ] && seed fuzz_mdb "$f"; done
unset max_len
# The first byte chooses the reader: 0 ".mtm", 1 ".ipm", 2 ".awb", 3 a section grid.
{ printf '\000'; for _ in $(seq 28); do printf '/\n'; done
  printf 'Line,Stn,GridEast,GridNorth,Elevation,ResInv\nu\nL1,1,2,3,40,5\nL1,1,2,3,20,6\n'; } >build-fuzz/mtm
printf '\001Stn,GridE,GridN,Elev,InvRes\n\n\n\n\n1,2,3,40,5\n1,2,3,20,6\n' >build-fuzz/ipm
seed fuzz_otherreaders build-fuzz/mtm
seed fuzz_otherreaders build-fuzz/ipm
printf '#' >build-fuzz/hash
seed fuzz_overlays tests/fixtures/mapinfo/two.con
seed fuzz_overlays build-fuzz/hash tests/fixtures/mapinfo/points.ipd
# The grid readers start from the public sample grids when they are at hand, and small grids of our own.
for f in "$realdata"/geosoft_grd/*.grd "$realdata"/geosoft_grd/*.GRD; do if [ -f "$f" ]; then seed fuzz_grd "$f"; fi; done
for f in "$realdata"/ers/*.ers; do if [ -f "$f" ]; then seed fuzz_ers "$f" build-fuzz/separator "${f%.ers}"; fi; done
printf '%-32s' dbf >build-fuzz/dbf
printf '\x00\x00\x20\x41\x00\x00\xa0\x41\x00\x00\x80\x3f\x00\x00\x80\x3f\x02\x00\x02\x00' >>build-fuzz/dbf
printf '\x00\x00\x80\x40\x00\x00\x00\x00\x00\x00\x80\x3f' >>build-fuzz/dbf
printf '\x00\x00\x80\x3f\x00\x00\x00\x40\x00\x00\x40\x40\x00\x00\x80\x40' >>build-fuzz/dbf
seed fuzz_dbf build-fuzz/dbf
# MapInfo tables: a TAB table's four files or a MIF table's two, after a byte that says which.
mapinfo_seed() {
    local kind=$1 first=$2
    shift 2
    printf "\\$kind" >build-fuzz/kind
    local files=(build-fuzz/kind "$first")
    for f in "$@"; do files+=(build-fuzz/separator "$f"); done
    seed fuzz_mapinfo "${files[@]}"
}
for f in "$realdata"/mapinfo/*.tab; do
    [ -f "$f" ] && mapinfo_seed 001 "$f" "${f%.tab}.dat" "${f%.tab}.map" "${f%.tab}.id"
done
for f in "$realdata"/mapinfo/*.mif "$fixtures"/mapinfo/*.mif; do
    if [ -f "${f%.mif}.mid" ]; then mapinfo_seed 000 "$f" "${f%.mif}.mid"; elif [ -f "$f" ]; then mapinfo_seed 000 "$f"; fi
done
# Colour tables after the range they are stretched over (two floats).
printf '\x00\x00\x80\x3f\x00\x00\xc8\x42' >build-fuzz/range
for f in "$realdata"/lut/*.lut "$fixtures"/colours/*; do [ -f "$f" ] && seed fuzz_colours build-fuzz/range "$f"; done
# Plan points: base points (".lst", a table with East and North columns) and East, North, value points.
printf '\000' >build-fuzz/lst
printf '\001' >build-fuzz/xyz
printf 'East,North,Name\n500000,7000000,a\n500100.5,7000050,b\n' >build-fuzz/points
for f in "$fixtures"/coords/*.csv build-fuzz/points; do seed fuzz_points build-fuzz/lst "$f"; done
printf '500000 7000000 12.5\n500100.5 7000050 -3\nEast North Value\n1e3 2e3 3\n' >build-fuzz/points
seed fuzz_points build-fuzz/xyz build-fuzz/points
# A histogram: two bytes, the range as two floats, and 4096 counts.
python3 -c 'import struct,sys; sys.stdout.buffer.write(b"\0\0" + struct.pack("<2f", 1.5, 900.0) +
    struct.pack("<4096i", *[(i * 37) % 101 for i in range(4096)]))' >build-fuzz/hst
seed fuzz_histogram build-fuzz/hst
# The table viewer: tables of every kind after a byte of reading options.
for options in 000 004 010 020 100 300; do
    printf "\\$options" >build-fuzz/options
    for f in "$realdata"/aem/*.csv "$realdata"/aseg_gdf/*.dfn "$realdata"/las/*.las "$fixtures"/tables/* \
        "$fixtures"/coords/*.csv; do
        [ -f "$f" ] && seed fuzz_viewer build-fuzz/options "$f"
    done
done
# Inversion databases in SQLite: two small tables of every column type, with an index.
rm -f build-fuzz/line.sqlite
sqlite3 build-fuzz/line.sqlite "CREATE TABLE [Inversion Control] (ID INTEGER PRIMARY KEY, Name TEXT, Misfit REAL,
    Model BLOB); INSERT INTO [Inversion Control] VALUES (1, 'first', 1.5, x'0102030405'), (2, NULL, -2, NULL);
    CREATE TABLE [Station Inversions] (Station INTEGER, Line TEXT, Value DOUBLE); CREATE INDEX ByStation ON
    [Station Inversions] (Station); INSERT INTO [Station Inversions] VALUES (100, 'L1', 3.25), (101, 'L1', 4);"
seed fuzz_sqlite build-fuzz/line.sqlite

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
    if ! nice -n 19 "build-fuzz/$target" -max_total_time="$seconds" -timeout="$slow" -rss_limit_mb="$memory" \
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
