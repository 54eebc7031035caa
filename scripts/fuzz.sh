#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and
# runs one of them, or all in turn, for a given time each.
#   scripts/fuzz.sh TARGET SECONDS     TARGET: save_reader, script_parser, replay_parser,
#   scripts/fuzz.sh all SECONDS                settings_reader, stats_reader, sound_definition,
#                                              sprite_manifest, raster_cache_entry,
#                                              command_line, input_packet, session_message,
#                                              lan_answer, best_splits
# Seeds come from fuzz/corpus/TARGET (never written); what the fuzzer learns
# goes to build-fuzz/corpus/TARGET, crashes to build-fuzz/artifacts/TARGET/.
# Extra arguments after SECONDS go to libFuzzer (e.g. -jobs=4).
set -euo pipefail
cd "$(dirname "$0")/.."
TARGETS=(save_reader script_parser replay_parser settings_reader stats_reader sound_definition sprite_manifest raster_cache_entry
  command_line input_packet session_message lan_answer best_splits)
if [ $# -lt 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options]" >&2
  echo "targets: ${TARGETS[*]}" >&2
  exit 2
fi
which=$1
seconds=$2
shift 2
bash scripts/setup.sh clang libclang-rt-dev
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
mkdir -p build-fuzz
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_FUZZ=ON "${launcher[@]}" \
  > build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
if [ "$which" = all ]; then list=("${TARGETS[@]}"); else list=("$which"); fi
for t in "${list[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "no such fuzz target: $t" >&2; exit 2; }
done
cmake --build build-fuzz -j"$(nproc)" --target "${list[@]/#/fuzz_}" 2>&1 | tail -n 1
status=0
for t in "${list[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t"
  echo "== $t: ${seconds} s"
  # The game's own messages (a damaged file, a refused line) are not news here.
  if ! "build-fuzz/fuzz/fuzz_$t" "build-fuzz/corpus/$t" "fuzz/corpus/$t" -max_total_time="$seconds" \
      -timeout=10 -max_len=16384 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t/" "$@" \
      2> "build-fuzz/$t.log"; then
    status=1
    echo "$t: FAILED, see build-fuzz/$t.log and build-fuzz/artifacts/$t/"
  fi
  grep -E "^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::new_units_added|stat::peak_rss_mb)" \
    "build-fuzz/$t.log" || tail -n 20 "build-fuzz/$t.log"
done
exit $status
