#!/usr/bin/env bash
# Fails on a tracked shell script that pipes a command into a reader that may stop before the end
# (grep -q); every script here sets pipefail or is sourced by one that does. Once the reader has its
# answer and is gone, the writer's next write kills it with SIGPIPE, and pipefail turns the answer
# into a failure. Whether that happens depends on how fast the reader is, so such a line passes on
# one machine and fails on the next. Such a reader reads a here-string of the output instead.
#   shell_pipes_test.sh <source folder>
set -euo pipefail
cd "$1"
status=0
while IFS= read -r script; do
  if grep -nE '\|[[:space:]]*grep[[:space:]]+-[a-zA-Z]*q' "$script" >"${TMPDIR:-/tmp}/pipes.$$"; then
    echo "$script: a pipe into grep -q:"
    cat "${TMPDIR:-/tmp}/pipes.$$"
    status=1
  fi
done < <(git ls-files -- '*.sh' '.ci/*')
rm -f "${TMPDIR:-/tmp}/pipes.$$"
[ "$status" -eq 0 ] && echo "shell_pipes: no pipe into an early-stopping reader under pipefail"
exit "$status"
