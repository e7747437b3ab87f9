#!/usr/bin/env bash
# Screenshots of a LAN match between two real programs on loopback, in English and in
# Russian, upright at 1080x1920 and 480x800 and turned at 1920x1080: the host waiting with
# its address, the opponent connected, a game in progress with both clocks, a won (and a
# lost) game, New game asked by one side (it waits; the other sees the request), and the
# host closing the match. Then the joiner's domino on its way to the host: the joiner's
# connection carried by the tests' qel-delay-relay, each chunk 300 ms late each way, so
# the domino shows pending before the host's word lays it; in both languages, upright and
# turned, on both boards, each run in another board theme and domino look.
#   scripts/lan-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/lan-shots}
qel="$build/app/qel"
relay="$build/tests/connection/qel-delay-relay"
[ -x "$qel" ] && [ -x "$relay" ] || { echo "no program at $qel or $relay (build with the tests first)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# X's dominoes (the host's) along row 5, O's (the joiner's) on row 10: X wins on move 9.
lay() { printf 'wait BtnDomino1 active true 60\npress BtnDomino%s\npress Cell%s\npress BtnOk\n' "$1" "$2"; }
pieces() { printf 'wait TxtScore text %s 60\n' "$1"; }

shoot() {   # language size
  local lang=$1 size=$2 tag="$1-$2" port
  port=$(free_port)
  local env_lang=C.UTF-8
  [ "$lang" = ru ] && env_lang=ru_RU.UTF-8
  {
    printf 'frames 3\npress BtnNetPlaer\nframes 3\npress BtnBoard15\npress BtnMatchTime005\npress BtnX\npress BtnX_O\n'
    printf 'press BtnNetHost\nwait TextNetHost active true 10\nframes 2\nshot %s/host-waiting-%s.png\n' "$out" "$tag"
    printf 'wait LocalHelperWins text 00 60\nframes 2\nshot %s/host-opponent-%s.png\nanswer OK 10\n' "$out" "$tag"
    printf 'press BtnNewGame\n'
    lay 4 60; pieces 2; lay 3 76; pieces 4; lay 4 62; pieces 6
    printf 'frames 120\nshot %s/host-playing-%s.png\n' "$out" "$tag"
    lay 3 78; pieces 8; lay 4 64
    printf 'wait BtnNewGame active true 60\nframes 30\nshot %s/host-won-%s.png\n' "$out" "$tag"
    printf 'wait BtnNewGame interactable true 30\npress BtnNewGame\nframes 60\nshot %s/host-newgame-waiting-%s.png\n' "$out" "$tag"
    printf 'frames 300\nquit\n'
  } > "$work/host-$tag.qel"
  {
    printf 'frames 3\npress BtnNetPlaer\nframes 3\ntype FieldHostName 127.0.0.1\npress BtnNetClient\n'
    printf 'wait LocalHelperWins text 00 60\nframes 2\nshot %s/join-opponent-%s.png\nanswer OK 10\nframes 2\n' "$out" "$tag"
    printf 'shot %s/join-options-%s.png\npress BtnNewGame\n' "$out" "$tag"
    pieces 1; lay 2 150; pieces 3; lay 2 152; pieces 5; lay 2 154; pieces 7
    printf 'frames 120\nshot %s/join-playing-%s.png\n' "$out" "$tag"
    lay 2 156
    printf 'wait BtnNewGame active true 60\nframes 30\nshot %s/join-lost-%s.png\n' "$out" "$tag"
    # The host asks for the next game, then quits: the match is closed.
    printf 'frames 200\nshot %s/join-newgame-asked-%s.png\n' "$out" "$tag"
    printf 'frames 600\nshot %s/join-match-closed-%s.png\nquit\n' "$out" "$tag"
  } > "$work/join-$tag.qel"
  mkdir -p "$work/h-$tag" "$work/j-$tag"
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$work/h-$tag" XDG_DATA_HOME="$work/h-$tag" XDG_STATE_HOME="$work/h-$tag" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qel" --headless --size "$size" --port "$port" \
    --script "$work/host-$tag.qel" > "$work/host-$tag.log" 2>&1 &
  local host=$!
  pids+=("$host")
  # The joiner starts once the host listens (a loaded machine takes its time to get there).
  for _ in $(seq 600); do
    grep -q "hosting a LAN game on port" "$work/host-$tag.log" 2>/dev/null && break
    sleep 0.1
  done
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$work/j-$tag" XDG_DATA_HOME="$work/j-$tag" XDG_STATE_HOME="$work/j-$tag" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qel" --headless --size "$size" --port "$port" \
    --script "$work/join-$tag.qel" > "$work/join-$tag.log" 2>&1 || { cat "$work/join-$tag.log" >&2; exit 1; }
  wait "$host" || { cat "$work/host-$tag.log" >&2; exit 1; }
}

for lang in en ru; do
  for size in 1080x1920 1920x1080 480x800; do shoot "$lang" "$size"; done
done

# Theme 2 is the player's own picture: a busy one, where a faint piece is hardest to read.
picture="$work/picture.png"
if command -v convert >/dev/null; then convert -size 1200x1600 plasma:tomato-steelblue "$picture"; else picture=""; fi

# A home folder whose stored settings choose the board theme and the domino look.
home() {   # folder theme look language(0 ru, 1 en)
  mkdir -p "$1/qel"
  printf '{"CurTema":%s,"UnitType":%s,"Language":%s,"BgrFileStr":"%s"}\n' "$2" "$3" "$4" "$picture" > "$1/qel/prefs.json"
}

shoot_pending() {   # language size board theme look
  local lang=$1 size=$2 n=$3 theme=$4 look=$5 tag="$1-$2-$3" port relayed
  port=$(free_port)
  local env_lang=C.UTF-8 code=1
  if [ "$lang" = ru ]; then env_lang=ru_RU.UTF-8; code=0; fi
  local mid=$(( n / 2 ))
  {
    printf 'frames 3\npress BtnNetPlaer\nframes 3\npress BtnBoard%s\npress BtnMatchTime005\npress BtnX\npress BtnX_O\n' "$n"
    printf 'press BtnNetHost\nwait TextNetHost active true 10\nwait LocalHelperWins text 00 60\nanswer OK 10\npress BtnNewGame\n'
    lay 4 $(( mid * n + mid - 2 )); pieces 2; lay 3 $(( (mid - 2) * n + mid + 1 )); pieces 4
    printf 'frames 600\nquit\n'
  } > "$work/host-$tag.qel"
  {
    printf 'frames 3\npress BtnNetPlaer\nframes 3\ntype FieldHostName 127.0.0.1:RELAYPORT\npress BtnNetClient\n'
    printf 'wait LocalHelperWins text 00 60\nanswer OK 10\npress BtnNewGame\n'
    pieces 1; lay 1 $(( mid * n + mid )); pieces 3; lay 2 $(( (mid + 1) * n + mid - 1 ))
    printf 'wait PendingDomino active true 30\nshot %s/join-pending-%s.png\n' "$out" "$tag"
    printf 'wait PendingDomino active false 60\nframes 30\nshot %s/join-laid-%s.png\nquit\n' "$out" "$tag"
  } > "$work/join-$tag.qel"
  home "$work/h-$tag" "$theme" "$look" "$code"
  home "$work/j-$tag" "$theme" "$look" "$code"
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$work/h-$tag" XDG_DATA_HOME="$work/h-$tag" XDG_STATE_HOME="$work/h-$tag" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qel" --headless --size "$size" --port "$port" \
    --script "$work/host-$tag.qel" > "$work/host-$tag.log" 2>&1 &
  local host=$!
  pids+=("$host")
  "$relay" 127.0.0.1 127.0.0.1 "$port" 300 > "$work/relay-$tag.log" 2>&1 &
  local relay_pid=$!
  pids+=("$relay_pid")
  for _ in $(seq 600); do
    grep -q "hosting a LAN game on port" "$work/host-$tag.log" 2>/dev/null && grep -q "relaying on" "$work/relay-$tag.log" && break
    sleep 0.1
  done
  relayed=$(sed -n 's/^relaying on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/relay-$tag.log")
  sed -i "s/RELAYPORT/$relayed/" "$work/join-$tag.qel"
  env -u LANGUAGE -u LC_ALL LANG=$env_lang HOME="$work/j-$tag" XDG_DATA_HOME="$work/j-$tag" XDG_STATE_HOME="$work/j-$tag" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$qel" --headless --size "$size" \
    --script "$work/join-$tag.qel" > "$work/join-$tag.log" 2>&1 || { cat "$work/join-$tag.log" >&2; exit 1; }
  kill -9 "$host" "$relay_pid" 2>/dev/null || true
  wait "$host" "$relay_pid" 2>/dev/null || true
}

for args in "en 1080x1920 15 1 1" "en 1920x1080 25 2 2" "ru 1080x1920 25 3 3" "ru 1920x1080 15 2 4" \
            "en 1080x1920 25 2 5" "ru 1080x1920 15 3 2"; do
  # shellcheck disable=SC2086
  shoot_pending $args
done
echo "screenshots in $out"
