#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmarsh Form (optionally on a form file).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# ccache (when installed) finds the objects of another clone of the project too: paths count from here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# Ninja where installed (as test.sh), unless the build folder was made with another generator.
generator=()
if command -v ninja >/dev/null && { [ ! -f build/CMakeCache.txt ] ||
    grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; }; then
    generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target quillform
exec build/src/quillform "$@"
