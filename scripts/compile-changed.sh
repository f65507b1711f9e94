#!/usr/bin/env bash
# Compiles each changed source on its own, as a plain (non-unity) build would, in a unity build folder
# configured by test.sh, so that a source that leaves out an include fails here and not in a packager's
# plain build, whichever commit of a submission left it out. Changed are the commits after the last one
# whose check passed on this machine (recorded under $XDG_CACHE_HOME/korvel, or ~/.cache/korvel, when
# it is an ancestor of HEAD); without a record, those of the submission: the commits made within a
# session's length before HEAD (at most the last 100; a shallow or young clone, all of them), and
# what is changed and not committed, or new. Checked are:
#   - each changed source;
#   - each changed header, in a source of its own that includes it alone (its includers need no
#     check for what it uses: it includes that itself);
#   - the includers of a changed header that lost an include, which may have used what it brought, and
#     those of a changed header that has no check of its own.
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
# A submission is the work of one session, at most three hours of commits; a few minutes more cover a
# clock that drifts. A session makes about sixty commits, so a hundred are never fewer than its own.
session_minutes=200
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
top = [line.split("=", 1)[1].strip() for line in open(sys.argv[2]) if line.startswith("CMAKE_HOME_DIRECTORY:")][0]
for entry in json.load(open(sys.argv[1])):
    words = shlex.split(entry["command"])
    output = words[words.index("-o") + 1] if "-o" in words else ""
    if "_alone.dir/" in output:
        source = entry["file"]
        # A header checked alone stands under its own name.
        if "/alone-headers/" in source:
            source = source.split("/alone-headers/", 1)[1][: -len(".cpp")]
        else:
            source = os.path.relpath(source, top)
        print(source, output)
' "$build/compile_commands.json" "$build/CMakeCache.txt" | sort -u)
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
if [ -z "$base" ]; then
  # The newest commit older than the session that made HEAD, among the last $window.
  oldest=$(($(git log -1 --format=%ct HEAD) - session_minutes * 60))
  while read -r commit time; do
    if [ "$time" -lt "$oldest" ]; then
      base=$commit
      since="since ${commit:0:12}, in the $session_minutes minutes before HEAD's commit (no check recorded on this machine)"
      break
    fi
  done < <(git log -n "$((window + 1))" --format='%H %ct' HEAD)
  if [ -z "$base" ] && git rev-parse --verify -q "HEAD~$window" >/dev/null; then
    base=HEAD~$window since="in the last $window commits (no check recorded on this machine)"
  fi
fi
if [ -z "$base" ]; then
  base=$(git hash-object -t tree /dev/null)
  since="all of them (fewer than $window commits in this clone)"
fi

changed=$({
  git diff --name-only --diff-filter=d "$base"
  git ls-files --others --exclude-standard
} | sort -u)
sources=$(grep -E '\.(cpp|h)$' <<<"$changed" || true)
checked=$(cut -d' ' -f1 <<<"$checks")
for header in $(grep -E '\.h$' <<<"$changed" || true); do
  # An include taken away shows as a removed line; a header that is new or untracked lost none.
  if ! grep -qxF "$header" <<<"$checked" ||
    grep -qE '^-[[:space:]]*#[[:space:]]*include' <<<"$(git diff "$base" -- "$header")"; then
    sources+=$'\n'$(git grep -l -F "#include \"$header\"" -- '*.cpp' || true)
  fi
done
sources=$(grep . <<<"$sources" | sort -u || true)
# Only what has a check: a header of no target's, or a source outside the build, is not listed.
sources=$(join <(printf '%s\n' "$sources") <(printf '%s\n' "$checked" | sort -u) || true)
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
