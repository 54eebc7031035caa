#!/usr/bin/env bash
# Builds the game and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (the first fault stops the run) into
# build-sanitize/ and runs the whole test suite there. clang++ by default;
# CXX=g++ scripts/sanitize.sh uses gcc. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
: "${CXX:=clang++}"
if [ "$CXX" = clang++ ]; then bash scripts/setup.sh clang libclang-rt-dev; else bash scripts/setup.sh; fi
export CXX
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p build-sanitize
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_SANITIZE=ON "${launcher[@]}" \
  > build-sanitize/configure.log 2>&1 || { cat build-sanitize/configure.log; exit 1; }
cmake --build build-sanitize -j"$(nproc)" 2>&1 | tail -n 3
asan="abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-sanitize
# The tests that open a real window (the game's, two online games', the GL drawing test's, the installed game's,
# the terminal's and the crash report's)
# load the desktop's libraries (D-Bus, X11, GL drivers that are unloaded
# again), which leave allocations behind that are not the game's: those run
# with every check but the leak check.
desktop='^(Windowed\.|WindowedOnline\.|WindowedReplay\.|GlPicture\.|install\.|QuietTerminal\.|CrashReport\.)'
status=0
ASAN_OPTIONS="detect_leaks=1:$asan" ctest --output-on-failure -j"$(nproc)" -E "$desktop" "$@" || status=1
ASAN_OPTIONS="detect_leaks=0:$asan" ctest --output-on-failure -j"$(nproc)" -R "$desktop" "$@" || status=1
exit $status
