#!/usr/bin/env bash
# Compiles each changed source on its own, as a plain (non-unity) build would, in a unity build folder
# configured by test.sh: the sources the last commit changed, those changed since and not committed,
# new ones, and the sources that include a changed header directly. A source that leaves out an include
# then fails here and not in a packager's plain build. Only the changed ones, because checking all of
# them costs as much as a second build on two cores.
#   scripts/compile-changed.sh <build folder> [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
jobs=${2:-$(nproc)}
if ! git rev-parse --verify -q HEAD~1 >/dev/null; then
  echo "compile-changed: no commit before HEAD here (not a git checkout, or a shallow clone); nothing checked"
  exit 0
fi
changed=$({
  git diff --name-only --diff-filter=d HEAD~1
  git diff --name-only --diff-filter=d HEAD
  git ls-files --others --exclude-standard
} | sort -u)
sources=$(grep -E '\.cpp$' <<<"$changed" || true)
for header in $(grep -E '\.h$' <<<"$changed" || true); do
  sources+=$'\n'$(git grep -l -F "#include \"$header\"" -- '*.cpp' || true)
done
# The object of each source's check, from the build's compile commands.
objects=$(sort -u <<<"$sources" | /usr/bin/python3 -c '
import json, os, shlex, sys
wanted = {os.path.abspath(line.strip()) for line in sys.stdin if line.strip()}
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1] if "-o" in words else ""
    if "_alone.dir/" in output and os.path.abspath(entry["file"]) in wanted:
        print(output)
' "$build/compile_commands.json")
count=$(grep -c . <<<"$objects" || true)
echo "compile-changed: $count changed sources compiled on their own"
[ "$count" -gt 0 ] || exit 0
# shellcheck disable=SC2086 # one target per object
cmake --build "$build" -j "$jobs" -- $objects
