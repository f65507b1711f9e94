#!/usr/bin/env bash
# Statistics of the same 10,000,000 floats, in the same run: bench_stats (count, mean, deviation with
# outlier clipping, minimum, maximum, median) against pandas describe() plus median() with Debian's
# python3-pandas. The budget: no slower than pandas.
set -euo pipefail
cd "$(dirname "$0")/.."
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }

data=$(mktemp --suffix=.f32)
trap 'rm -f "$data"' EXIT
"$python" - "$data" <<'PY'
import sys
import numpy as np
rng = np.random.default_rng(20240501)
values = rng.normal(1000.0, 50.0, 10_000_000).astype(np.float32)
values[999::1000] = 10000.0  # one far value in a thousand
values.tofile(sys.argv[1])
PY

echo "== Korvel StatsCalculator"
KORVEL_STATS_FLOATS="$data" ./scripts/bench.sh bench_stats

echo "== pandas"
"$python" - "$data" <<'PY'
import sys, time
import numpy as np
import pandas as pd
series = pd.Series(np.fromfile(sys.argv[1], dtype=np.float32))
times = []
for _ in range(7):
    start = time.perf_counter()
    described = series.describe()
    median = series.median()
    times.append(time.perf_counter() - start)
times.sort()
print(f"pandas {pd.__version__} describe()+median() of {len(series):,} floats: "
      f"best {times[0] * 1e3:.1f} ms, median {times[len(times) // 2] * 1e3:.1f} ms "
      f"(mean {described['mean']:.3f}, median {median:.3f})")
PY
