#!/usr/bin/env bash
# Installs what QEL needs, builds it in Release and starts the game.
# Without a display it runs a short headless demo and says where its screenshot is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j "$(nproc)"
bin="$root/build-release/app/qel"
if [ -x "$bin" ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin" "$@"
  fi
  shot="$root/build-release/qel-demo.png"
  echo "No display found: running a short headless demo instead."
  "$bin" --headless --script "$root/scripts/demo.qel" --shot-path "$shot" "$@" || true
  echo "Screenshot of the demo: $shot"
else
  exec "$root/build-release/tools/selfplay/qel-selfplay" --size 15 --games 1
fi
