#!/usr/bin/env bash
# Measures the game's sound as a player hears it: the windowed game plays
# into a PulseAudio null sink (under Xvfb), the sink's monitor is recorded,
# and FFmpeg's ebur128 filter gives the integrated loudness (BS.1770, gated)
# and the true peak; SoX gives each side's RMS and that of left minus right.
# Two recordings: the title from start-up (28 s) and a match (84 s of the
# bot's replay, seed 3). Not a test: it takes about three minutes.
#   scripts/measure-mix.sh [GAME_BINARY] [OUT_DIR]
# Installs pulseaudio, pulseaudio-utils, sox, ffmpeg and xvfb from Debian if
# missing; they are tools of this measurement, not of the game.
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/tiltfeather}")
out=$(realpath -m "${2:-build/mix}")
mkdir -p "$out"
need=()
for tool in pulseaudio:pulseaudio parec:pulseaudio-utils sox:sox ffmpeg:ffmpeg Xvfb:xvfb; do
  command -v "${tool%%:*}" > /dev/null || need+=("${tool#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=(); [ "$(id -u)" = 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y "${need[@]}"
fi

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done; }
trap cleanup EXIT

# A sound server of our own, on a socket of our own, with nothing but the sink.
export XDG_RUNTIME_DIR="$out/pulse" HOME="$out/pulse"
mkdir -p "$XDG_RUNTIME_DIR"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no --system=false \
  -L "module-null-sink sink_name=rec rate=48000 channels=2" \
  -L "module-native-protocol-unix socket=$out/pulse/native auth-anonymous=1" \
  --log-target=file:"$out/pulse.log" &
pids+=($!)
export PULSE_SERVER="unix:$out/pulse/native" SDL_AUDIODRIVER=pulseaudio
for _ in $(seq 50); do pactl info > /dev/null 2>&1 && break; sleep 0.1; done
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp > /dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1

# record NAME SECONDS GAME_ARGS...: the monitor while the game runs that long.
record() {
  local name=$1 seconds=$2
  shift 2
  parec -d rec.monitor --format=float32le --rate=48000 --channels=2 --file-format=wav "$out/$name.wav" &
  local rec=$!
  sleep 0.5
  "$game" "$@" > "$out/$name.log" 2>&1 &
  local g=$!
  sleep "$seconds"
  kill -TERM "$g" 2> /dev/null || true
  wait "$g" || true
  sleep 0.5
  kill -INT "$rec"
  wait "$rec" 2> /dev/null || true
}

# analyse NAME SKIP LENGTH: the figures of LENGTH seconds from SKIP seconds after the first sound.
analyse() {
  local w="$out/$1.wav" cut="$out/$1.cut.wav"
  local total rest start
  total=$(soxi -D "$w" 2> /dev/null)
  rest=$(sox "$w" -n silence 1 0.001 -60d stat 2>&1 | awk '/Length/ {print $3}')
  start=$(awk -v t="$total" -v r="$rest" -v s="$2" 'BEGIN {printf "%.3f", t - r + s}')
  sox "$w" "$cut" trim "$start" "$3" 2> /dev/null
  echo "$1: $3 s from $start s"
  ffmpeg -hide_banner -nostats -i "$cut" -af ebur128=peak=true -f null - 2>&1 |
    awk '/Integrated loudness/ {f = 1} f && /I:/ {print "  integrated " $2 " LUFS"} f && /Peak:/ {print "  true peak " $2 " dBFS"}'
  for side in "1:left" "2:right" "1,2v-1:left-right"; do
    sox "$cut" -n remix "${side%%:*}" stats 2>&1 | awk -v n="${side#*:}" '/RMS lev/ {print "  " n " RMS " $4 " dBFS"}'
  done
}

"$game" --headless --frames 5400 --seed 3 --bot --record "$out/bot.replay" --data-dir "$out/botdata" > /dev/null
rm -rf "$out/titledata"
record title 30 --windowed --data-dir "$out/titledata"
record match 96 --replay "$out/bot.replay"
analyse title 0 28
analyse match 4 84
