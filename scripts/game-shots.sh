#!/usr/bin/env bash
# Screenshots of the play screen at 1080x1920, headless: an empty 15x15 board in each
# theme, a 25x25 game with a candidate in each domino look, a won game with its line and
# a zoomed and panned view.
#   scripts/game-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/game-shots}
cmake --build "$build" --target game_shots qel_assets -j 4 >/dev/null
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
  "$build/tests/game/game_shots" "$out"
