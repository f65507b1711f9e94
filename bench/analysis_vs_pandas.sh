#!/usr/bin/env bash
# The table viewer's analysis commands on the 1,000,000-row x 23-column table of tabrix_vs_pandas.sh, in
# one run beside pandas (Debian's python3-pandas), ours and pandas' runs taking turns:
#   distinct texts of all 23 columns: at most pandas' nunique() plus sorting each column's unique texts
#     (the table read as texts, as the viewer holds it; both timed inside their process);
#   status-bar statistics of Ctrl+A over the grid: under 400 ms; value classes: under 300 ms; the
#   conditional update: under 200 ms; "Pivot Table": under 20 ms.
# The distinct counts are checked against pandas' nunique() before any figure counts.
#   bench/analysis_vs_pandas.sh [build folder] [core]   (needs bench_tabrix)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_tabrix
python=/usr/bin/python3
"$python" -c 'import pandas' 2>/dev/null || { echo "needs Debian's python3-pandas" >&2; exit 1; }
rows=$(sized 1000000 200)
big=${KORVEL_TABRIX_CSV:-$kept/korvel_tabrix_$rows.csv}
rounds=${KORVEL_ANALYSIS_ROUNDS:-$(sized 5 1)}
[ -s "$big" ] || "$python" bench/make_tabrix_csv.py "$big" "$rows" 20 3
bench=$build/bench/bench_tabrix
echo "== $big: $(( $(stat -c %s "$big") / 1000000 )) MB; $(nproc) cores; $(uptime)"

pandas_distinct() {
    taskset -c "$core" "$python" - "$big" "$1" <<'PY'
import sys, time
import pandas as pd
df = pd.read_csv(sys.argv[1], dtype=str, keep_default_na=False)
if sys.argv[2] == "counts":
    for n in df.nunique():
        print(n)
    sys.exit()
start = time.perf_counter()
counts = df.nunique()
for c in df.columns:
    pd.Series(df[c].unique()).sort_values()
print(f"pandas distinct {(time.perf_counter() - start) * 1e3:.1f} ms")
PY
}

echo "== check: distinct counts of every column, ours against pandas nunique()"
if diff <("$bench" distinct "$big" 2>/dev/null) <(pandas_distinct counts) >/dev/null; then
    echo "same counts in all columns"
else
    echo "distinct counts differ" >&2
    exit 1
fi

ours=$(mktemp)
theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
for round in $(seq "$rounds"); do
    taskset -c "$core" "$bench" analysis "$big" 1 >>"$ours" 2>/dev/null
    pandas_distinct time >>"$theirs"
done
summary() { # label, file, pattern
    grep "^$3 " "$2" | sed -E "s/^$3 ([0-9.]+) ms.*/\1/" | sort -n | awk -v label="$1" '
        { v[NR] = $1 } END { printf "%-26s median %8.1f ms  min %8.1f  max %8.1f  (%d runs)\n", label, v[int((NR + 1) / 2)], v[1], v[NR], NR }'
}
summary "ours distinct" "$ours" distinct
summary "pandas nunique+sort" "$theirs" "pandas distinct"
summary "ours selection (Ctrl+A)" "$ours" selection
summary "ours value classes" "$ours" ranges
summary "ours conditional update" "$ours" update
summary "ours Pivot Table" "$ours" pivot
echo "== load after: $(uptime)"
