#!/usr/bin/env bash
# A real window under Xvfb shows exactly the frame the game drew, with SDL's software
# renderer and with OpenGL (Mesa's llvmpipe here, where only the changed parts of each frame
# reach the window): a pulsing candidate laid in one place, moved to another, zoomed and
# taken back leaves no trace on the X server's screen, and full screen on and off again
# (the window's size changes twice under a back buffer kept between frames) leaves the game
# running and its frame shown whole. A window turned to landscape by the X server (as a
# desktop's resize does it) while its menu stands still then shows the new layout, whole.
#   window-frames-test.sh QEL_PROGRAM
set -euo pipefail
qel=$1
test_name=window-frames-test
source "$(dirname "$0")/xvfb-window.sh"
start_xvfb 1200x1200
unset SDL_VIDEODRIVER

for renderer in software opengl; do
  home="$work/home-$renderer"
  mkdir -p "$home"
  shot="$work/engine-$renderer.png"
  # Each step changes a part of the screen; the last one leaves it still, so that what the
  # X server shows afterwards can be set beside the engine's own picture of that frame.
  printf '%b' "frames 5\npress BtnOnePlaer\nframes 5\npress BtnBoard25\npress BtnNewGame\nframes 20\n\
press BtnDomino2\ntap 150 300\nframes 20\ntap 400 600\nframes 20\nkey +\nframes 10\ndrag 270 500 200 420 8\n\
frames 10\npress BtnCancel\nframes 10\nkey F11\nframes 10\nkey F11\nframes 10\nshot $shot\nframes 5\n" > "$work/s.qel"
  env HOME="$home" XDG_DATA_HOME="$home/data" SDL_RENDER_DRIVER="$renderer" \
    timeout -k 5 120 "$qel" --verbose --size=540x960 --script "$work/s.qel" > "$work/run-$renderer.out" 2>&1 &
  game=$!
  until_true '[ -s "$shot" ]' || fail "$renderer: no engine picture: $(cat "$work/run-$renderer.out")"
  until_true 'xdotool search --name "^QEL$" > "$work/wid" 2>/dev/null' || fail "$renderer: no window"
  wid=$(head -1 "$work/wid")
  sleep 1   # the script's last frames, drawn with nothing changing
  if [ "$renderer" = opengl ]; then
    grep -q "only what changed" "$work/run-$renderer.out" || fail "OpenGL in software did not present by parts"
  fi
  import -window "$wid" "$work/x-$renderer.png"
  differing=$(compare -metric AE "$shot" "$work/x-$renderer.png" null: 2>&1 || true)
  [ "$differing" = "0" ] || fail "$renderer: the window shows $differing pixels other than the frame drawn"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
done

# The resize comes once the script is over and the menu stands still, as a player's would:
# then nothing but the resize itself asks for a frame. What the window shows must equal what a
# window opened at the new size draws.
for renderer in software opengl; do
  home="$work/home-turn-$renderer"
  mkdir -p "$home"
  turned=800x540   # inside the screen from where the window stands
  menu="$work/menu-$renderer.png" fresh="$work/fresh-$renderer.png"
  printf '%b' "frames 5\nshot $fresh\nquit\n" > "$work/f.qel"
  env HOME="$home" XDG_DATA_HOME="$home/data" SDL_RENDER_DRIVER="$renderer" \
    timeout -k 5 120 "$qel" --size=$turned --script "$work/f.qel" > "$work/fresh-$renderer.out" 2>&1 ||
    fail "$renderer: a window opened at $turned failed: $(cat "$work/fresh-$renderer.out")"
  rm -rf "$home" && mkdir -p "$home"
  printf '%b' "frames 5\nshot $menu\n" > "$work/t.qel"
  env HOME="$home" XDG_DATA_HOME="$home/data" SDL_RENDER_DRIVER="$renderer" \
    timeout -k 5 120 "$qel" --verbose --size=540x960 --script "$work/t.qel" > "$work/turn-$renderer.out" 2>&1 &
  game=$!
  until_true '[ -s "$menu" ]' || fail "$renderer: no menu: $(cat "$work/turn-$renderer.out")"
  until_true 'xdotool search --name "^QEL$" > "$work/wid" 2>/dev/null' || fail "$renderer: no window"
  wid=$(head -1 "$work/wid")
  sleep 1
  xdotool windowsize "$wid" ${turned%x*} ${turned#*x}
  until_true 'xwininfo -id "$wid" | grep -q "Width: ${turned%x*}"' || fail "$renderer: the window was not resized"
  sleep 2   # the frames after the resize, drawn and shown
  import -window "$wid" "$work/x-turned-$renderer.png"
  differing=$(compare -metric AE "$fresh" "$work/x-turned-$renderer.png" null: 2>&1 || true)
  [ "$differing" = "0" ] ||
    fail "$renderer: after the resize the window shows $differing pixels other than a window opened at $turned"
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
done
echo "window-frames-test: both renderers show the drawn frame, also after a resize"
