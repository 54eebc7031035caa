#!/usr/bin/env bash
# Sets up what is missing and builds into build/.
#   build.sh          the game, its tests, the benchmark and the tools
#   build.sh --game   the game and its SDL module alone (what play.sh needs)
#   build.sh --targets T...   set up as for the tests, and build only the targets named
# The whole log goes to build/build.log; the terminal shows the build's
# progress, and on failure the compiler's errors.
set -euo pipefail
cd "$(dirname "$0")/.."
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
if [ "${1:-}" = --game ]; then
    bash scripts/setup.sh --game
    targets=(--target tiltfeather)
    # A first build for playing leaves the tests out (GoogleTest is not
    # installed for it); a build folder set up by the tests keeps them.
    [ -f build/CMakeCache.txt ] || configure+=(-DBUILD_TESTING=OFF)
else
    bash scripts/setup.sh
    configure+=(-DBUILD_TESTING=ON)
    if [ "${1:-}" = --targets ]; then
        shift
        for t in "$@"; do targets+=(--target "$t"); done
    fi
fi
mkdir -p build
log=build/build.log
# cmake's "[ 42%]" lines become one progress line (rewritten in place on a terminal).
progress() {
    local last=""
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$last" ]; then
            last=${BASH_REMATCH[1]}
            if [ -t 1 ]; then printf '\rBuilding: %3s%%' "$last"; fi
        fi
    done
    if [ -t 1 ] && [ -n "$last" ]; then printf '\n'; fi
}
: >"$log"
start=$SECONDS
status=0
{ cmake -S . -B build "${configure[@]}" && cmake --build build -j"$(nproc)" "${targets[@]}"; } 2>&1 | progress ||
    status=1
if [ $status -ne 0 ]; then
    echo "The build failed. Its errors:" >&2
    if ! grep -E -B4 -A12 ': (fatal )?error|CMake Error|undefined reference|ld returned' "$log" | head -n 120 >&2; then
        tail -n 40 "$log" >&2
    fi
    echo "The whole log: $log" >&2
    exit 1
fi
echo "Built in $((SECONDS - start)) s."
