#!/usr/bin/env bash
# "Alter Layer Resistivities Based on Annotation" on one SQLite line of 5,000 stations x 30 layers,
# one layer changed on every station (the line read through the write sequence, the changes planned
# and written in one transaction), against sqlite3 applying the same 5,000 UPDATEs in one
# transaction to a copy of the database, in turn on one core as whole processes. Budget: at most 1.5
# times sqlite3. Our program's start alone (it links Qt and the libraries behind the data model) is
# timed first against the same sqlite3 run, to subtract from the second. Afterwards both databases
# must hold the same layers.
#   bench/forwardmodel_vs_sqlite3.sh [build folder] [core] [stations]   (needs bench_forwardmodel)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/sidebyside.sh
need bench/bench_forwardmodel
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (Debian's sqlite3)" >&2; exit 1; }
stations=${1:-$(sized 5000 50)}
bench=$build/bench/bench_forwardmodel
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$bench" make "$folder" "$stations"
reference="sqlite3 '$folder/L1010.copy.sqlite' '.read $folder/alter.sql'"
in_turn "our start alone (to subtract) against sqlite3's $stations UPDATEs" \
    "'$bench' start '$folder'" "$reference" --warmup 2 --runs "${KORVEL_BENCH_RUNS:-20}"
in_turn "Alter Layer Resistivities ($stations stations) against sqlite3's $stations UPDATEs" \
    "'$bench' alter '$folder'" "$reference" --warmup 2 --runs "${KORVEL_BENCH_RUNS:-20}"
# Both databases now hold what their side wrote: the same layers on every station.
layers() { sqlite3 "$1" 'SELECT ID, NumLayers, hex(LayerDefs) FROM "Station Inversions" ORDER BY ID' | sha1sum | cut -c1-40; }
same "layers of every station after the change" "$(layers "$folder/L1010.mdb")" "$(layers "$folder/L1010.copy.sqlite")"
