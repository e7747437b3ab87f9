# What the real-window tests share, sourced by them: a work folder, an X server of their
# own, and the clean-up that stops every program the test started, on failure too (qel also
# goes with its X server). The test names itself in test_name before sourcing this.
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  local pid
  for pid in $game $xvfb; do kill "$pid" 2>/dev/null || true; done
  for pid in $game $xvfb; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$test_name: $*" >&2; exit 1; }
# Waits for a condition up to 60 s (a loaded machine under the sanitizers is slow).
until_true() {
  for _ in $(seq 600); do eval "$1" && return 0; sleep 0.1; done
  return 1
}
# start_xvfb WIDTHxHEIGHT [Xvfb options]: the screen's size, then any further options.
start_xvfb() {
  local size=$1; shift
  Xvfb -displayfd 3 "$@" -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> /dev/null &
  xvfb=$!
  until_true '[ -s "$work/display" ]' || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
}
