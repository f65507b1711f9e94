#!/usr/bin/env bash
# The table viewer's analysis commands on the 1,000,000-row x 23-column table of tabrix_vs_pandas.sh, in
# one run beside pandas (Debian's python3-pandas), ours and pandas' runs taking turns:
#   distinct texts of all 23 columns: at most pandas' nunique() plus sorting each column's unique texts
#     (the table read as texts, as the viewer holds it; both timed inside their process);
#   status-bar statistics of Ctrl+A over the grid: under 400 ms; value classes: under 300 ms; the
#   conditional update: under 200 ms; "Pivot Table": under 20 ms. These four have no reference: they
#   are judged on all cores, as the viewer runs them, and shown pinned to the core too. A fault that
#   shows only with several threads (cores fighting over a cache line) shows in the first figures.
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
allcores=$(mktemp)
trap 'rm -f "$ours" "$theirs" "$allcores"' EXIT
for round in $(seq "$rounds"); do
    taskset -c "$core" "$bench" analysis "$big" 1 >>"$ours" 2>/dev/null
    pandas_distinct time >>"$theirs"
    "$bench" analysis "$big" 1 >>"$allcores" 2>/dev/null
done
figures() { # file, pattern: the figures (ms) of the pattern's lines
    grep "^$2 " "$1" | sed -E "s/^$2 ([0-9.]+) ms.*/\1/"
}
summary_width=38
summary() { # label, file, pattern
    local v
    v=$(figures "$2" "$3")
    # shellcheck disable=SC2086 # one argument per figure
    summarise_ms "$1" $v
}
summary "ours distinct" "$ours" distinct
summary "pandas nunique+sort" "$theirs" "pandas distinct"
# budget label, pattern, limit in ms: the median on all cores against its budget.
budget() {
    summary "$1, all cores" "$allcores" "$2"
    figures "$allcores" "$2" | sort -n | awk -v limit="$3" '
        { v[NR] = $1 } END { m = v[int((NR + 1) / 2)]; printf "%-26s %s (median %.1f ms, budget under %d ms)\n", "", m < limit ? "met" : "MISSED", m, limit }'
    summary "$1, one core" "$ours" "$2"
}
budget "ours selection (Ctrl+A)" selection 400
budget "ours value classes" ranges 300
budget "ours conditional update" update 200
budget "ours Pivot Table" pivot 20
echo "== load after: $(uptime)"
