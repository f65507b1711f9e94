#!/usr/bin/env bash
# Makes the fuzz targets' seed inputs from the test fixtures and the demo project (and the public
# sample files when ../shared/realdata or $KORVEL_REALDATA holds them): each target's seeds go into
# <folder>/corpus/<target>/, beside what is there already; <folder> also takes the scratch files.
# scripts/fuzz.sh starts its runs from them, and the test run replays every seed once.
#   scripts/fuzz-seeds.sh <folder>
set -euo pipefail
work=$(mkdir -p "$1" && cd "$1" && pwd)
cd "$(dirname "$0")/.."

# Seeds: the fixtures and the demo; a two-file reader's input is a table and its companion joined by a
# "@@@@" line, and a section's input starts with a byte of reading options.
# A seed is named by its content, as libFuzzer names what it finds, so a second run adds no copies.
seed() {
    local folder=$work/corpus/$1 sum
    [ -d "$folder" ] || mkdir -p "$folder"
    head -c "${max_len:-65536}" < <(cat "${@:2}") >"$folder/new"
    sum=$(sha1sum <"$folder/new")
    mv "$folder/new" "$folder/${sum%% *}"
}
fixtures=tests/fixtures
demo=examples/demo
# The public sample files, beside the project unless KORVEL_REALDATA names their folder.
realdata=${KORVEL_REALDATA:-../shared/realdata}
for f in "$fixtures"/tables/* "$fixtures"/colours/* "$fixtures"/coords/*.csv "$demo"/*.chn; do seed fuzz_delimited "$f"; done
for f in "$fixtures"/tables/*.las; do seed fuzz_las "$f"; done
printf '@@@@\n' >"$work/separator"
printf '100 500000.0 1.0 2.0 3.0\n101 500010.0 1.1 2.1 3.1\n' >"$work/records"
seed fuzz_gdf "$fixtures/tables/survey.dfn" "$work/separator" "$work/records"
printf '/ comment\nChannelFile:win.chn\nStn,Line,Easting,Northing,RL,C,Current,CH01,CH02\n1,2,3,4,5,Z,6,7,8\n' \
    >"$work/tem"
printf 'Centre Width\n0.1 0.05\n0.2 x\n' >"$work/chn"
seed fuzz_tem "$work/tem" "$work/separator" "$work/chn"
seed fuzz_drilling "$demo/drillholes/collars.csv" "$work/separator" "$demo/drillholes/logs/DH01.csv"
seed fuzz_tem "$fixtures/sections/L1010.TEM" "$work/separator" "$fixtures/sections/L1010.chn"
for options in 0 1 2 5; do
    printf "\\$(printf %o "$options")" >"$work/options"
    seed fuzz_sections "$work/options" "$fixtures/sections/L1010.cdi"
    seed fuzz_surface "$work/options" "$fixtures/interp/surface.csv"
    seed fuzz_annotations "$work/options" "$fixtures/annotations/L1.cdi-annotation.csv"
done
for f in "$demo"/L10[0-1]0.cdi; do seed fuzz_sections "$work/options" "$f"; done
for f in "$demo"/L10[0-1]0.tem; do seed fuzz_tem "$f" "$work/separator" "${f%.tem}.chn"; done
for f in "$demo"/*-interp*.csv; do [ -e "$f" ] && seed fuzz_surface "$work/options" "$f"; done
for f in "$fixtures"/app/Korvel.ini "$fixtures"/settings/Korvel.ini "$demo"/Korvel.ini; do seed fuzz_settings "$f"; done
for f in "$fixtures"/sections/*; do seed fuzz_blobcodec "$f"; done
# An Access file is a few pages of 2 or 4 KB at the least.
max_len=300000
for f in "$realdata"/mdb/*.mdb; do [ -e "$f" ] && seed fuzz_mdb "$f"; done
unset max_len
# The first byte chooses the reader: 0 ".mtm", 1 ".ipm", 2 ".awb", 3 a section grid.
{ printf '\000'; for _ in $(seq 28); do printf '/\n'; done
  printf 'Line,Stn,GridEast,GridNorth,Elevation,ResInv\nu\nL1,1,2,3,40,5\nL1,1,2,3,20,6\n'; } >"$work/mtm"
printf '\001Stn,GridE,GridN,Elev,InvRes\n\n\n\n\n1,2,3,40,5\n1,2,3,20,6\n' >"$work/ipm"
seed fuzz_otherreaders "$work/mtm"
seed fuzz_otherreaders "$work/ipm"
printf '#' >"$work/hash"
seed fuzz_overlays tests/fixtures/mapinfo/two.con
seed fuzz_overlays "$work/hash" tests/fixtures/mapinfo/points.ipd
# The grid readers start from the public sample grids when they are at hand, and small grids of our own.
for f in "$realdata"/geosoft_grd/*.grd "$realdata"/geosoft_grd/*.GRD; do if [ -f "$f" ]; then seed fuzz_grd "$f"; fi; done
for f in "$realdata"/ers/*.ers; do if [ -f "$f" ]; then seed fuzz_ers "$f" "$work/separator" "${f%.ers}"; fi; done
printf '%-32s' dbf >"$work/dbf"
printf '\x00\x00\x20\x41\x00\x00\xa0\x41\x00\x00\x80\x3f\x00\x00\x80\x3f\x02\x00\x02\x00' >>"$work/dbf"
printf '\x00\x00\x80\x40\x00\x00\x00\x00\x00\x00\x80\x3f' >>"$work/dbf"
printf '\x00\x00\x80\x3f\x00\x00\x00\x40\x00\x00\x40\x40\x00\x00\x80\x40' >>"$work/dbf"
seed fuzz_dbf "$work/dbf"
# MapInfo tables: a TAB table's four files or a MIF table's two, after a byte that says which.
mapinfo_seed() {
    local kind=$1 first=$2
    shift 2
    printf "\\$kind" >"$work/kind"
    local files=("$work/kind" "$first")
    for f in "$@"; do files+=("$work/separator" "$f"); done
    seed fuzz_mapinfo "${files[@]}"
}
for f in "$realdata"/mapinfo/*.tab; do
    [ -f "$f" ] && mapinfo_seed 001 "$f" "${f%.tab}.dat" "${f%.tab}.map" "${f%.tab}.id"
done
for f in "$realdata"/mapinfo/*.mif "$fixtures"/mapinfo/*.mif; do
    if [ -f "${f%.mif}.mid" ]; then mapinfo_seed 000 "$f" "${f%.mif}.mid"; elif [ -f "$f" ]; then mapinfo_seed 000 "$f"; fi
done
# Colour tables after the range they are stretched over (two floats).
printf '\x00\x00\x80\x3f\x00\x00\xc8\x42' >"$work/range"
for f in "$realdata"/lut/*.lut "$fixtures"/colours/*; do [ -f "$f" ] && seed fuzz_colours "$work/range" "$f"; done
# Plan points: base points (".lst", a table with East and North columns) and East, North, value points.
printf '\000' >"$work/lst"
printf '\001' >"$work/xyz"
printf 'East,North,Name\n500000,7000000,a\n500100.5,7000050,b\n' >"$work/points"
for f in "$fixtures"/coords/*.csv "$work/points"; do seed fuzz_points "$work/lst" "$f"; done
printf '500000 7000000 12.5\n500100.5 7000050 -3\nEast North Value\n1e3 2e3 3\n' >"$work/points"
seed fuzz_points "$work/xyz" "$work/points"
# A histogram: two bytes, the range as two floats, and 4096 counts.
python3 -c 'import struct,sys; sys.stdout.buffer.write(b"\0\0" + struct.pack("<2f", 1.5, 900.0) +
    struct.pack("<4096i", *[(i * 37) % 101 for i in range(4096)]))' >"$work/hst"
seed fuzz_histogram "$work/hst"
# The table viewer: tables of every kind after a byte of reading options.
for options in 000 004 010 020 100 300; do
    printf "\\$options" >"$work/options"
    for f in "$realdata"/aem/*.csv "$realdata"/aseg_gdf/*.dfn "$realdata"/las/*.las "$fixtures"/tables/* \
        "$fixtures"/coords/*.csv; do
        [ -f "$f" ] && seed fuzz_viewer "$work/options" "$f"
    done
done
# Inversion databases in SQLite: two small tables of every column type, with an index.
rm -f "$work/line.sqlite"
sqlite3 "$work/line.sqlite" "CREATE TABLE [Inversion Control] (ID INTEGER PRIMARY KEY, Name TEXT, Misfit REAL,
    Model BLOB); INSERT INTO [Inversion Control] VALUES (1, 'first', 1.5, x'0102030405'), (2, NULL, -2, NULL);
    CREATE TABLE [Station Inversions] (Station INTEGER, Line TEXT, Value DOUBLE); CREATE INDEX ByStation ON
    [Station Inversions] (Station); INSERT INTO [Station Inversions] VALUES (100, 'L1', 3.25), (101, 'L1', 4);"
seed fuzz_sqlite "$work/line.sqlite"
# Every reader meets an empty file, and so every target has a seed.
: >"$work/empty"
for f in fuzz/fuzz_*.cpp; do seed "$(basename "$f" .cpp)" "$work/empty"; done
