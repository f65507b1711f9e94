#!/usr/bin/env bash
# An annotation edit against its budget of 30 ms, side by side in one run: in a folder on a disk, where
# each file waits for the disk before it replaces the old one, and in one in memory, where that wait is
# nothing. Five repetitions of each, their times and median.
#   bench/annotations_budget.sh <bench_annotations program> [folder on a disk]
# The folder (default: KORVEL_BENCH_DISK_DIR, else the temporary folder) must not be in memory; the
# project is made in a folder of its own under it and removed after.
set -euo pipefail
bench=${1:-build-rel/bench/bench_annotations}
disk=${2:-${KORVEL_BENCH_DISK_DIR:-${TMPDIR:-/tmp}}}
kind=$(findmnt -n -o FSTYPE -T "$disk")
if [ "$kind" = tmpfs ] || [ "$kind" = ramfs ]; then
    echo "$disk is in memory ($kind): name a folder on a disk" >&2
    exit 2
fi
echo "== disk folder $disk ($kind, $(findmnt -n -o SOURCE -T "$disk")); load $(cut -d' ' -f1-3 /proc/loadavg)"
KORVEL_BENCH_DISK_DIR=$disk QT_QPA_PLATFORM=offscreen "$bench" \
    --benchmark_filter='BM_ReleaseToFilesAndPlan' --benchmark_repetitions=5 --benchmark_format=json |
    /usr/bin/python3 -c '
import json, statistics, sys
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration":
        runs.setdefault((b["name"].split("/")[1], b.get("label", "")), []).append(b["real_time"])
for (arg, label), times in runs.items():
    median = statistics.median(times)
    verdict = "within" if median < 30 else "OVER"
    print(f"{label:<40} median {median:6.1f} ms  min {min(times):6.1f}  max {max(times):6.1f}  "
          f"({len(times)} runs)  {verdict} the 30 ms budget")
'
