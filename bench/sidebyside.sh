# Sourced by every bench/*_vs_*.sh: the build folder to run from and the core to pin to. Nothing is
# built here; configure a Release build with -DKORVEL_BENCH=ON and build the programs named first.
#   bench/<x>_vs_<y>.sh [build folder] [core] [more arguments of the script]
# or KORVEL_BUILD and KORVEL_BENCH_CORE (default 2); KORVEL_BENCH_RUNS runs of each (default 7).
# KORVEL_BENCH_SMALL=1: a small run, for CTest, that checks in a few seconds that the script and the
# programs' output still fit together: tiny inputs (see sized), one run each; its figures mean nothing.
# It needs a TMPDIR of its own, so that its tiny inputs never stand in for the full ones in /tmp.
build=${1:-${KORVEL_BUILD:-}}
core=${2:-${KORVEL_BENCH_CORE:-2}}
shift $(($# < 2 ? $# : 2))
if [ -z "$build" ] || [ ! -d "$build/bench" ]; then
    echo "usage: $0 <build folder of a Release build with KORVEL_BENCH=ON> [core] (or KORVEL_BUILD)" >&2
    exit 2
fi
build=$(cd "$build" && pwd)
# By its full path: a script may change folder after sourcing this.
sidebyside=(/usr/bin/python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sidebyside.py")
export QT_QPA_PLATFORM=offscreen
small_run=${KORVEL_BENCH_SMALL:-}
if [ -n "$small_run" ]; then
    if [ -z "${TMPDIR:-}" ] || [ "$TMPDIR" = /tmp ]; then
        echo "a small run (KORVEL_BENCH_SMALL) needs a TMPDIR of its own" >&2
        exit 2
    fi
    export KORVEL_BENCH_RUNS=1
fi
# sized <full> <small>: an input's size, the small one in a small run.
sized() { if [ -n "$small_run" ]; then echo "$2"; else echo "$1"; fi; }
# The folder of inputs made once and kept for the next run.
kept=${TMPDIR:-/tmp}

# need <program under the build folder>...: stops with the command that builds what is missing.
need() {
    local missing=()
    for p in "$@"; do [ -x "$build/$p" ] || missing+=("$(basename "$p")"); done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "missing in $build: ${missing[*]}; build them with: cmake --build $build --target ${missing[*]}" >&2
        exit 2
    fi
}

# summarise_ms <name> <figures...>: the median, min and max of the figures (ms) on one line, the name
# padded to $summary_width characters (28 unless the script sets it, for longer names).
summarise_ms() {
    local name=$1
    shift
    printf '%s\n' "$@" | sort -n | awk -v name="$name" -v width="${summary_width:-28}" '{v[NR]=$1} END {printf "%-" width "s median %8.1f ms  min %8.1f  max %8.1f  (%d runs)\n", name, v[int((NR+1)/2)], v[1], v[NR], NR}'
}

# in_turn <name> <ours> <reference> [options of sidebyside.py]: both commands pinned to the core, in turn.
in_turn() {
    local name=$1 ours=$2 reference=$3
    shift 3
    "${sidebyside[@]}" --name "$name" --core "$core" --ours "$ours" --reference "$reference" "$@" \
        ${small_run:+--runs 1 --warmup 0}
}

echo "== $(nproc) cores,$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2); pinned to core $core;" \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"

# features <MapInfo table>: the number of features GDAL reads in it.
features() {
    ogrinfo -so -al "$1" | sed -nE 's/^Feature Count: ([0-9]+)$/\1/p'
}

# same <what> <ours> <reference> [relative tolerance]: the two sides' results must agree before their
# times mean anything; stops the script when they do not. Numbers agree within the tolerance (0 unless
# given), anything else when the texts are equal.
same() {
    /usr/bin/python3 - "$@" <<'PY' || exit 1
import sys
what, ours, reference = sys.argv[1:4]
tolerance = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
try:
    agree = abs(float(ours) - float(reference)) <= tolerance * max(1.0, abs(float(reference)))
except ValueError:
    agree = ours == reference
print(f"{'check' if agree else 'FAIL'}: {what}: ours {ours}, reference {reference}")
sys.exit(0 if agree else 1)
PY
}

# counters <benchmark name> "<counter>..." <command...>: counters of one Google Benchmark of the
# command's run, read from its JSON report, on one line.
counters() {
    local name=$1 keys=$2
    shift 2
    "$@" --benchmark_format=json 2>/dev/null | /usr/bin/python3 -c '
import json, sys
name, keys = sys.argv[1], sys.argv[2].split()
for b in json.load(sys.stdin)["benchmarks"]:
    if b["name"].startswith(name):
        print(" ".join(f"{b[k]:.10g}" for k in keys))
        break
else:
    sys.exit(f"no benchmark {name} in the report")
' "$name" "$keys"
}
