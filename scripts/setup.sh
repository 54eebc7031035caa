#!/usr/bin/env bash
# Installs the Debian packages Tiltfeather needs, when they are missing. Safe to run again.
#   setup.sh --game       only what building and playing the game needs (play.sh)
#   setup.sh [PACKAGE...] that, the tests' tools, and the packages named (the
#                         sanitizer, fuzzing and compiler-comparison scripts ask for clang this way)
set -euo pipefail
PACKAGES=(
  g++ cmake make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev libpng-dev
  nlohmann-json3-dev
  libenet-dev
  fonts-league-spartan
)
if [ "${1:-}" = --game ]; then
  shift
else
  # for the tests: GoogleTest, a virtual X display and its pointer, the desktop
  # files' validators and the package checker
  PACKAGES+=(libgtest-dev xvfb xdotool x11-utils desktop-file-utils appstream lintian)
fi
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
  $SUDO -v  # a password prompt, if any, before apt's output goes to the log
fi
export DEBIAN_FRONTEND=noninteractive
# apt's and dpkg's own lines go to a log; the terminal shows them only when they fail.
log=$(mktemp "${TMPDIR:-/tmp}/tiltfeather-setup.XXXXXX.log")
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "Installing the packages failed; the whole log: $log" >&2
  exit 1
fi
rm -f "$log"
