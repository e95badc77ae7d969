#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmarsh Form (optionally on a form file).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target quillform
exec build/src/quillform "$@"
