#!/usr/bin/env bash
# The table viewer's file tools against their budgets, each timed inside its process (the input's load
# is not counted), five runs:
#   "Save GDF format" of a 1,000,000 x 20 table: under 2 s.
#   "Execute" on the Block Shredding page for a block file of 1,000,000 data lines: under 1 s.
#   bench/filetools_budgets.sh <bench_filetools program>
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${1:-build-rel/bench/bench_filetools}
python=/usr/bin/python3
work=${KORVEL_FILETOOLS_DIR:-/tmp/korvel_filetools}
mkdir -p "$work"
[ -s "$work/table.csv" ] || "$python" - "$work/table.csv" <<'PY'
import random, sys
random.seed(20261215)
with open(sys.argv[1], "w", newline="") as out:
    out.write(",".join(["Line", "Fid", "East", "North"] + [f"Ch{i:02d}" for i in range(1, 16)] + ["Flag"]) + "\r\n")
    for i in range(1000000):
        cells = [str(1000 + i // 2000), str(i), f"{500000 + (i % 2000) * 2.5:.2f}", f"{7000000 + i // 2000 * 10:.2f}"]
        cells += [f"{random.lognormvariate(0, 1.5):.4f}" for _ in range(15)] + [random.choice(("ok", "gap"))]
        out.write(",".join(cells) + "\r\n")
PY
[ -s "$work/blocks.txt" ] || "$python" - "$work/blocks.txt" <<'PY'
import random, sys
random.seed(20261215)
with open(sys.argv[1], "w", newline="") as out:
    out.write("Survey comment\r\nSecond comment\r\n")
    for block in range(100):
        if block:
            out.write(" \r\n")
        out.write(f"$Rx {block}\r\n$MEM: {block}\r\n$LINE TX: {1000 + block}\r\n$LINE RX: {2000 + block}\r\n"
                  f"$Tx1: {block * 0.5:.1f} m\r\n$Tx2: {block * 0.25:.2f} m\r\nTime,Ch1,Ch2,Ch3\r\n")
        for k in range(10000):
            out.write(f"{k * 0.001:.3f},{random.random():.5f},{random.random():.5f},{random.random():.5f}\r\n")
PY
uptime
for mode in gdf shred; do
    for run in 1 2 3 4 5; do
        if [ "$mode" = gdf ]; then "$bench" gdf "$work/table.csv" "$work/table.DAT"; else "$bench" shred "$work/blocks.txt"; fi
    done | awk '{ print $(NF-1), $1 }' | sort -n |
        awk '{ ms[NR] = $1; name = $2 } END { printf "%s ms: min %s median %s max %s\n", name, ms[1], ms[3], ms[5] }'
done
uptime
