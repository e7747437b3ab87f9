#!/usr/bin/env bash
# Screenshots of the keyboard's marks: the board's cell cursor with a candidate in every
# domino look and board theme, and the focus ring in every menu scene, in a portrait
# 1080x1920 and a landscape 1920x1080 frame. Runs the real program headless.
#   scripts/keyboard-shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/keyboard-shots}
qel="$build/app/qel"
[ -x "$qel" ] || { echo "no program at $qel (build first)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {   # tag size prefs-json script [options...]
  local tag=$1 size=$2 prefs=$3 script=$4
  shift 4
  local home="$work/$tag"
  mkdir -p "$home/data/qel"
  printf '%s' "$prefs" > "$home/data/qel/prefs.json"
  printf '%b' "$script" > "$home/s.qel"
  env -u LANG HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" SDL_AUDIODRIVER=dummy \
    MESA_SHADER_CACHE_DISABLE=true "$qel" --headless --quiet --size "$size" --script "$home/s.qel" "$@"
}

board='frames 3\npress BtnOnePlaer\nframes 3\npress BtnBoard15\nkey ctrl+n\nframes 5\n'
board+='key Up\nkey Up\nkey Up\nkey Left\nkey Left\nkey 3\nkey Return\nframes 2\nkey Up\nkey Right\nkey Right\nframes 2\n'
for size in 1080x1920 1920x1080; do
  for theme in 1 2 3; do
    for look in 1 2 3 4 5; do
      [ "$size" = 1920x1080 ] && [ "$look" != 1 ] && continue
      prefs="{\"CurTema\": $theme, \"UnitType\": $look, \"BgrFileStr\": \"$build/assets/Sky_01.png\", \"isAudioPlay\": 0}"
      run "board-t$theme-l$look-$size" "$size" "$prefs" "${board}shot $out/Board-theme$theme-look$look-$size.png\nquit\n"
    done
  done
  # The focus ring on the board's buttons.
  run "focus-Game01-$size" "$size" '{}' "${board}key Tab\nkey Tab\nframes 1\nshot $out/Focus-Game01-$size.png\nquit\n"
  # The focus ring in each menu scene: Tab, and on to the third button.
  for scene in StartMenu OnePlayer Menu01 Help01 FeedBack01 NetPlayer MatchPlayer ImageSelect Stats; do
    run "focus-$scene-$size" "$size" '{}' "frames 3\nkey Tab\nkey Tab\nkey Tab\nframes 1\nshot $out/Focus-$scene-$size.png\nquit\n" \
      --scene "$scene"
  done
done
echo "keyboard screenshots in $out"
