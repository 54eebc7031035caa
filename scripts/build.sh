#!/usr/bin/env bash
# Sets up what is missing and builds the game and its tests into build/.
# The whole log goes to build/build.log; on failure the compiler's errors are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mkdir -p build
log=build/build.log
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build -j"$(nproc)"; } >"$log" 2>&1; then
    echo "The build failed. Its errors:" >&2
    if ! grep -E -B4 -A12 ': (fatal )?error|CMake Error|undefined reference|ld returned' "$log" | head -n 120 >&2; then
        tail -n 40 "$log" >&2
    fi
    echo "The whole log: $log" >&2
    exit 1
fi
tail -n 1 "$log"
