#!/usr/bin/env bash
# The table viewer's mesh, compositing and workspace tools beside awk and sh doing the same file work,
# whole processes each, taking turns run by run on one core:
#   bounds     bench_viewertools (a 300 x 300 x 60 mesh against two grids, 5.4 million lines) against
#              awk running the same three loops against a constant separator and writing the same lines
#   composite  bench_viewertools (1,000,000 downhole rows, loaded and composited) against awk's run of
#              equal hole and lithology (case ignored) over the same CSV
#   workspace  bench_viewertools (2,000 references checked as written, under the workspace's folder and
#              through a pair, and the workspace rewritten) against sh testing the same four paths of each
# Budgets (the step itself, printed by bench_viewertools): bounds under 2 s, compositing under 300 ms,
# the workspace check under 1 s. The bounds and composite references must write as many lines as ours.
#   bench/viewertools_vs_awk.sh [build folder] [core]   (needs bench_viewertools)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_viewertools
runs=${KORVEL_BENCH_RUNS:-5}
bench=$build/bench/bench_viewertools

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mesh=$(sized 300 4)
"$bench" make-mesh "$work/mesh" "$mesh" 60
"$bench" make-holes "$work/holes.csv" "$(sized 1000000 500)"
"$bench" make-workspace "$work/wor" "$(sized 2000 20)"
# The paths the workspace names, one a line, for the shell's tests.
awk -F'"' '/^Open Table/ { print $2 }' "$work/wor/ws/big.wor" | tr '\\' '/' >"$work/paths.txt"

echo "== the steps alone"
bounds=$("$bench" bounds "$work/mesh")
echo "$bounds"
composite=$("$bench" composite "$work/holes.csv")
echo "$composite"
"$bench" workspace "$work/wor"

# The references as small scripts: the commands are started without a shell.
cat >"$work/bounds.sh" <<SH
awk 'BEGIN { t = " -2.70000E-01 -1.70000E-01\r"; b = " -1.0 1.0\r";
  for (j = 0; j < $mesh; j++) for (i = 0; i < $mesh; i++) { z = 800;
    for (k = 0; k < 60; k++) { print (z > 200 ? t : b); z -= 5 + int(k / 4) } } }' >'$work/awk.bnd'
SH
cat >"$work/composite.sh" <<SH
awk -F, 'NR > 1 { v = tolower(\$4); if (v != value || \$1 != hole) {
    if (NR > 2) print row "," to; row = \$0 "," \$2; value = v; hole = \$1 } to = \$3 }
  END { print row "," to }' '$work/holes.csv' >'$work/awk.csv'
SH
cat >"$work/workspace.sh" <<SH
cd '$work/wor/ws'
while IFS= read -r p; do [ -e "\$p" ] || [ -e "\$p.tab" ] || [ -e "./\$p" ] || [ -d "\$p" ] || :; done <'$work/paths.txt'
SH

in_turn "bounds file against awk" "$bench bounds $work/mesh" "sh $work/bounds.sh" --runs "$runs"
in_turn "compositing against awk" "$bench composite $work/holes.csv" "sh $work/composite.sh" --runs "$runs"
in_turn "workspace check against sh" "$bench workspace $work/wor" "sh $work/workspace.sh" --runs "$runs"
# What the references wrote in their last run: as many lines and intervals as ours.
same "lines of the bounds file" "$(echo "$bounds" | sed -nE 's/.*, ([0-9]+) lines$/\1/p')" "$(wc -l <"$work/awk.bnd")"
same "lines of the bounds file as written" "$(wc -l <"$work/mesh/mesh_bounds.bnd")" "$(wc -l <"$work/awk.bnd")"
same "composited intervals" "$(echo "$composite" | sed -nE 's/.*, ([0-9]+) intervals$/\1/p')" "$(wc -l <"$work/awk.csv")"
