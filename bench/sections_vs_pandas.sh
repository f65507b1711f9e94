#!/usr/bin/env bash
# One ".cdi" line of 5,000 stations of 30 layers (150,000 rows) with its ".tem" of 30 channels, made
# by the project generator: bench_sections (the line loaded as the main window loads it, decays
# included) against pandas read_csv of the same ".cdi" repeated in one process (its best of 15), run
# in turn on one core, after a check that both read the same rows. pandas runs twice: as Debian's
# python starts it, where glibc gives the large blocks of each read back to the system and the next
# read takes fresh pages again, and with glibc tunables that keep them for the next read, as a
# program that reads many files reuses its own memory. The second is the fair comparison. Budget: at
# most a quarter of pandas' time with its memory reused; memory under 3 times the file size (printed
# by the benchmark's memory case).
#   bench/sections_vs_pandas.sh [build folder] [core]   (needs bench_sections and make_project)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_sections make_project
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
# Blocks up to 32 MB (the most glibc allows) from the heap, and the heap never trimmed.
reuse=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=68719476736

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/make_project" "$folder" --lines 1 --stations "$(sized 5000 50)" --layers 30 --channels 30 >/dev/null
cdi="$folder/L1000.cdi"
echo "== $cdi: $(stat -c %s "$cdi") bytes, $(($(wc -l <"$cdi") - 1)) rows; .tem $(stat -c %s "$folder/L1000.tem") bytes"
export KORVEL_SECTION_FILE="$cdi"
# The section's layers are its rows, one per layer of each station.
layers=$(counters BM_LoadCdiLineWithTem layers "$build/bench/bench_sections" --benchmark_filter=BM_LoadCdiLineWithTem)
rows=$("$python" bench/pandas_read_csv.py "$cdi" 1 | sed -nE 's/.*, ([0-9,]+) rows$/\1/p' | tr -d ,)
same "rows read (layers of all stations)" "$layers" "$rows"
taskset -c "$core" "$build/bench/bench_sections" --benchmark_filter=BM_LoadedLineMemory 2>/dev/null |
    grep -E 'BM_LoadedLineMemory'
in_turn "section line against read_csv, memory reused (budget 0.25)" \
    "$build/bench/bench_sections --benchmark_filter=BM_LoadCdiLineWithTem" \
    "env GLIBC_TUNABLES=$reuse $python bench/pandas_read_csv.py $cdi 15" \
    --ours-figure 'BM_LoadCdiLineWithTem\S*\s+([0-9.]+) ms' --reference-figure '^ms ([0-9.]+)'
in_turn "section line against read_csv, fresh memory for each read" \
    "$build/bench/bench_sections --benchmark_filter=BM_LoadCdiLineWithTem" \
    "$python bench/pandas_read_csv.py $cdi 15" \
    --ours-figure 'BM_LoadCdiLineWithTem\S*\s+([0-9.]+) ms' --reference-figure '^ms ([0-9.]+)'
