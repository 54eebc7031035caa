#!/usr/bin/env bash
# Sets up and builds what the game needs (not the tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --game
exec ./build/tiltfeather "$@"
