#!/usr/bin/env bash
# Lists the C++ files that differ from what clang-format (the project's .clang-format) makes of them,
# and fails when there is any. Usage: scripts/check-format.sh [file...] (default: every tracked file).
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format is not installed" >&2
  exit 1
fi
if [ $# -eq 0 ]; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  files=("$@")
fi
# One run over all files; each difference is reported as "<file>:<line>:<col>: error: ...".
mapfile -t differ < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 50 -P "$(nproc)" "$format" --style=file --dry-run --Werror 2>&1 >/dev/null |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#differ[@]} -gt 0 ]; then
  echo "These files differ from clang-format (run: clang-format -i <file>):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format makes them"
