#!/usr/bin/env bash
# Builds build/ (configured as test.sh does) and adds every source whose private names clash with a
# neighbour's in a combined compile to KORVEL_UNITY_SKIP in cmake/KorvelTargets.cmake, until the
# build has no such clash. Run it after adding sources when test.sh fails with "redefinition".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
for _ in $(seq 1 30); do
  clashes=$(cmake --build build -- -k 0 2>&1 | grep "error:" |
    grep -E "conflicting declaration|redefinition|redeclared|previous definition|multiple definition|is ambiguous|hides constructor" |
    sed "s#.*$root/##" | cut -d: -f1 | sort -u)
  [ -z "$clashes" ] && exit 0
  echo "compiled alone from now on: $clashes"
  python3 - $clashes <<'PY'
import re, sys
p = 'cmake/KorvelTargets.cmake'
s = open(p).read()
m = re.search(r'set\(KORVEL_UNITY_SKIP\n(.*?)\)\n', s, re.S)
items = sorted(set(m.group(1).split()) | set(sys.argv[1:]))
lines, cur = [], '  '
for it in items:
    if len(cur) + len(it) + 1 > 100:
        lines.append(cur.rstrip())
        cur = '  '
    cur += it + ' '
lines.append(cur.rstrip())
open(p, 'w').write(s[:m.start(1)] + '\n'.join(lines) + s[m.end(1):])
PY
  cmake -S . -B build >/dev/null
done
exit 1
