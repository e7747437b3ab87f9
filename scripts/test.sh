#!/usr/bin/env bash
# Installs what QEL needs, then builds and runs every test twice: in a plain
# build and in an address+undefined sanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}
# The plain suite runs on the build players get.
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release
# What a player installs: the installed files, the Debian package (installed when root).
"$root/scripts/install-check.sh" "$root/build-test"
# The browser version, built with the plain build's pictures and tried in headless Chromium.
QEL_WEB_NATIVE="$root/build-test" "$root/scripts/web.sh" build "$root/build-web/site"
# Its match against the desktop program runs the plain build's qel and qel-server.
QEL_WEB_NATIVE="$root/build-test" node "$root/web/tests/browser-test.mjs" "$root/build-web/site" "$root/build-web/shots"
# Line tables are all a sanitizer's report needs, and they compile in a fraction of the time
# of full debugging information.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
