#!/usr/bin/env bash
# Compiles each changed source on its own, as a plain (non-unity) build would, in a unity build folder
# configured by test.sh: the sources changed since the last commit whose check passed on this machine
# (recorded under $XDG_CACHE_HOME/korvel, or ~/.cache/korvel, when it is an ancestor of HEAD), else
# since HEAD~100, else (a shallow or young clone) all of them; those changed and not committed, new
# ones, and the sources that include a changed header directly. A source that leaves out an include
# then fails here and not in a packager's plain build, whichever commit of a submission left it out.
# Not every source each time: that costs as much as a second build on two cores.
#   scripts/compile-changed.sh <build folder> [jobs]
#   scripts/compile-changed.sh --list <build folder>   (the sources it would check; nothing is built)
set -euo pipefail
cd "$(dirname "$0")/.."
list=false
if [ "${1:-}" = --list ]; then
  list=true
  shift
fi
build=$1
jobs=${2:-$(nproc)}
# A round of work is about sixty commits; a hundred covers a submission of one round on a machine
# without a record. It costs little more than a smaller window: the headers that nearly every source
# includes change in most rounds, so thirty commits already reach most sources.
window=100
if ! git rev-parse --verify -q HEAD >/dev/null; then
  echo "compile-changed: not a git checkout; nothing checked"
  exit 0
fi

# The sources that have a check of their own in this build, relative to the checkout, and their
# checks' objects: the record is kept per set of sources, so that a build without the benchmarks or the
# tests does not stand for one with them.
checks=$(/usr/bin/python3 -c '
import json, os, shlex, sys
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1] if "-o" in words else ""
    if "_alone.dir/" in output:
        print(os.path.relpath(entry["file"]), output)
' "$build/compile_commands.json" | sort -u)
key=$(cut -d' ' -f1 <<<"$checks" | sha1sum | cut -c1-12)
record="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/korvel/compile-changed-$key"

# The commit after which sources count as changed: the nearest recorded one that HEAD descends from.
base= since=
if [ -f "$record" ]; then
  fewest=
  while read -r commit; do
    git merge-base --is-ancestor "$commit" HEAD 2>/dev/null || continue
    n=$(git rev-list --count "$commit..HEAD")
    if [ -z "$fewest" ] || [ "$n" -lt "$fewest" ]; then
      fewest=$n base=$commit since="since ${commit:0:12}, the last commit checked on this machine"
    fi
  done <"$record"
fi
if [ -z "$base" ] && git rev-parse --verify -q "HEAD~$window" >/dev/null; then
  base=HEAD~$window since="in the last $window commits (no check recorded on this machine)"
fi
if [ -z "$base" ]; then
  base=$(git hash-object -t tree /dev/null)
  since="all of them (fewer than $window commits in this clone)"
fi

changed=$({
  git diff --name-only --diff-filter=d "$base"
  git ls-files --others --exclude-standard
} | sort -u)
sources=$(grep -E '\.cpp$' <<<"$changed" || true)
for header in $(grep -E '\.h$' <<<"$changed" || true); do
  sources+=$'\n'$(git grep -l -F "#include \"$header\"" -- '*.cpp' || true)
done
sources=$(grep . <<<"$sources" | sort -u || true)
if $list; then
  [ -z "$sources" ] || printf '%s\n' "$sources"
  exit 0
fi
objects=$(join <(printf '%s\n' "$sources") <(printf '%s\n' "$checks") | cut -d' ' -f2)
count=$(grep -c . <<<"$objects" || true)
echo "compile-changed: $count changed sources compiled on their own, changed $since"
if [ "$count" -gt 0 ]; then
  # shellcheck disable=SC2086 # one target per object
  cmake --build "$build" -j "$jobs" -- $objects
fi

# Recorded only for a checkout that is HEAD as committed: what was checked is then that commit.
if git diff --quiet HEAD && [ -z "$(git ls-files --others --exclude-standard)" ]; then
  mkdir -p "$(dirname "$record")" 2>/dev/null || exit 0
  { [ -f "$record" ] && tail -n 49 "$record"; git rev-parse HEAD; } >"$record.$$" 2>/dev/null &&
    mv "$record.$$" "$record" || rm -f "$record.$$"
fi
