#!/usr/bin/env bash
# Records the fixture replays in tests/replays again, from their sources: the
# bot's tournament and the scripts beside them (and the golden traces of
# tests/fixtures with them). The test suite plays each one
# back with --verify, so any change of the game's behaviour stops it; after a
# change that is meant, run this, look at what changed (the tests say which
# frame and section), and commit the new recordings.
#   scripts/record-fixtures.sh [BINARY]   (default: build/tiltfeather, built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/tiltfeather}
[[ -x $bin ]] || bash scripts/build.sh
dir=tests/replays

# A whole tournament won by the bot from the title, with Heal Every Wave, and
# twenty seconds of the victory.
seed=1
won=$("$bin" --headless --frames 60000 --set easymode=1 --bot --seed $seed --trace /dev/stdout |
      grep -n -m1 '"win":true' | cut -d: -f1 || true)
if [[ -z $won ]]; then
    echo "record-fixtures: the bot did not win the tournament with seed $seed in 60000 frames" >&2
    exit 1
fi
"$bin" --headless --frames $((won + 1200)) --set easymode=1 --bot --seed $seed --record $dir/tournament.replay

# Every screen, and a defeat, as their scripts play them.
"$bin" --headless --frames 4000 --seed 1 --script $dir/every_screen.script --record $dir/every_screen.replay
"$bin" --headless --frames 3600 --seed 2 --script $dir/defeat.script --record $dir/defeat.replay
# Four players: a bot partner, and keyboard slot 3 and pad 2 joining on the select screen.
"$bin" --headless --frames 3000 --seed 4 --bot-partners 1 --set 'skinunlocked[2]=1' --set 'skinunlocked[3]=1' \
    --script $dir/coop.script --record $dir/coop.replay

for f in $dir/*.replay; do
    "$bin" --headless --replay "$f" --verify
done

# The golden traces of the test suite follow the same behaviour.
tests=$(dirname "$bin")/tf_tests
if [[ -x $tests ]]; then
    TF_UPDATE_GOLDEN=1 "$tests" --gtest_filter='GoldenTrace.*' > /dev/null
    echo "golden traces recorded again: tests/fixtures/golden_traces.txt"
fi
