#!/usr/bin/env bash
# Builds the game with g++ (build/) and clang++ (build-clang/) and checks
# that both give byte-identical headless traces and screenshots: long bot
# matches on several seeds, the bot's whole tournament from the title, and
# the menus-to-joust script; then that each build verifies the fixture
# replays (recorded with either).
#   scripts/compare-compilers.sh [FRAMES] [SEEDS...]   (default 20000 frames, seeds 1 to 5)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-20000}
shift || true
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3 4 5)
bash scripts/setup.sh clang
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
for c in g++:build clang++:build-clang; do
  cxx=${c%%:*} dir=${c#*:}
  mkdir -p "$dir"
  CXX=$cxx cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > "$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log"; exit 1; }
  cmake --build "$dir" -j"$(nproc)" --target tiltfeather 2>&1 | tail -n 1
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
runs=()
for s in "${seeds[@]}"; do
  runs+=("bot_seed$s|--headless --frames $frames --seed $s --room Room1 --set choosecharacter=0 --set easymode=1 --bot")
done
runs+=("tournament_from_title|--headless --frames 45000 --seed 1 --set easymode=1 --bot")
runs+=("four_bots_from_title|--headless --frames 25000 --seed 2 --set easymode=1 --bot --bot-partners 3")
runs+=("menus|--headless --frames 1800 --seed 11 --script tests/fixtures/title_to_joust.script --screenshot 470:SHOT0.png --screenshot 1200:SHOT1.png")
status=0
for r in "${runs[@]}"; do
  name=${r%%|*} args=${r#*|}
  for dir in build build-clang; do
    a=${args//SHOT/$out/$dir.$name.shot}
    # shellcheck disable=SC2086
    "./$dir/tiltfeather" $a --trace "$out/$dir.$name.jsonl"
  done
  if cmp -s "$out/build.$name.jsonl" "$out/build-clang.$name.jsonl"; then
    echo "same   $name: $(wc -l < "$out/build.$name.jsonl") frames"
  else
    line=$(cmp "$out/build.$name.jsonl" "$out/build-clang.$name.jsonl" | sed -n 's/.* line \([0-9]*\).*/\1/p')
    echo "DIFFER $name: first at frame $((line - 1)); traces kept in $out"
    trap - EXIT
    status=1
  fi
  for shot in "$out/build.$name".shot*; do
    [ -e "$shot" ] || continue
    other=${shot/build./build-clang.}
    if cmp -s "$shot" "$other"; then
      echo "same   $name: screenshot ${shot##*/}"
    else
      echo "DIFFER $name: screenshot ${shot##*/}"
      trap - EXIT
      status=1
    fi
  done
  rm -f "$out/build.$name.jsonl" "$out/build-clang.$name.jsonl"
done
for f in tests/replays/*.replay; do
  for dir in build build-clang; do
    if ! "./$dir/tiltfeather" --headless --replay "$f" --verify > /dev/null; then
      echo "DIFFER $dir does not verify $f"
      status=1
    fi
  done
done
# An online match with one machine of each build on the loopback: their
# checkpoints (exchanged every second) must agree, or the match stops on
# both with "differs"; both ways round.
online_frames=3000
for pair in build:build-clang build-clang:build; do
  host=${pair%%:*} guest=${pair#*:}
  port=$((20000 + RANDOM % 20000))
  "./$host/tiltfeather" --headless --host "$port" --bot --machines 2 --frames "$online_frames" \
    --trace "$out/online.host.jsonl" 2> "$out/online.host.err" &
  hostpid=$!
  sleep 0.5
  "./$guest/tiltfeather" --headless --join "127.0.0.1:$port" --bot --frames "$online_frames" \
    --trace "$out/online.guest.jsonl" 2> "$out/online.guest.err" || true
  wait "$hostpid" || true
  confirmed=$(tail -n 1 "$out/online.host.jsonl" 2> /dev/null | grep -o '"confirmed":[0-9]*' | cut -d: -f2)
  if grep -q differs "$out/online.host.err" "$out/online.guest.err" || [ "${confirmed:-0}" -lt $((online_frames - 600)) ]; then
    echo "DIFFER online: $host hosting $guest: $(cat "$out/online.host.err" "$out/online.guest.err" | head -n 3)"
    trap - EXIT
    status=1
  else
    echo "same   online: $host hosting $guest, ${confirmed} frames confirmed by both"
  fi
done
[ $status -eq 0 ] && echo "g++ and clang++ give identical traces and verify every fixture replay, and play one online match"
exit $status
