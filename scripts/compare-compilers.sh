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
[ $status -eq 0 ] && echo "g++ and clang++ give identical traces and verify every fixture replay"
exit $status
