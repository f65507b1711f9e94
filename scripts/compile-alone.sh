#!/usr/bin/env bash
# The compiler launcher of the sources compiled on their own (korvel_compile_alone in
# cmake/KorvelTargets.cmake): the compile command given is run for the syntax alone, and the object it
# names is left empty, so that the build keeps it up to date as any other.
set -euo pipefail
out=
previous=
for argument in "$@"; do
    [ "$previous" = -o ] && out=$argument
    previous=$argument
done
"$@" -fsyntax-only
: >"$out"
