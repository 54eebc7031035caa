#!/usr/bin/env bash
# Sets up, builds and runs every test; arguments go to ctest.
#
# The online relay test plays real games through a relay for minutes of wall
# time, most of it waiting on the delays it adds. A whole run (no arguments)
# builds the game and that test first and runs it while the rest builds and
# the other tests run, then waits for it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    bash scripts/build.sh
    cd build
    exec ctest --output-on-failure -j"$(nproc)" "$@"
fi
relay='^OnlineRelay\.'
bash scripts/build.sh --targets tiltfeather tf_net_relay tf_relay_tests
(cd build && exec ctest --output-on-failure -R "$relay" > relay-test.log 2>&1) &
relay_pid=$!
trap 'kill "$relay_pid" 2> /dev/null || true' EXIT
bash scripts/build.sh
cd build
status=0
ctest --output-on-failure -j"$(nproc)" -E "$relay" || status=1
relay_status=0
wait "$relay_pid" || relay_status=$?
trap - EXIT
if [ $relay_status -eq 0 ]; then
    grep -E '^ *[0-9]+/[0-9]+ Test' relay-test.log || true
else
    echo "The online relay test failed:"
    cat relay-test.log
    status=1
fi
exit $status
