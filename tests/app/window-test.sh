#!/usr/bin/env bash
# The real window under Xvfb: its class and icon for the desktop, Ctrl+Q from the X
# keyboard, its size and full screen remembered across runs, and the desktop's scale.
#   window-test.sh QEL_PROGRAM
set -euo pipefail
qel=$1
test_name=window-test
source "$(dirname "$0")/xvfb-window.sh"
# -noreset: the desktop's resources (Xft.dpi) stay set between the clients of the test.
start_xvfb 2400x2400 -noreset
unset SDL_VIDEODRIVER

home="$work/home"
mkdir -p "$home"
# The command that runs qel on a script text, in `command`; a run that hangs fails on its
# own, well inside the test's time-out.
qel_command() {   # script-text [options...]
  local script="$work/s-$RANDOM.qel"
  printf '%b' "$1" > "$script"; shift
  command=(env HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
           timeout -k 5 120 "$qel" --verbose --script "$script" "$@")
}
run_qel() { qel_command "$@"; "${command[@]}"; }
prefs() { cat "$home/data/qel/prefs.json"; }

# 1. A script that ends without quit leaves the window to the player.
qel_command 'frames 3\n'
"${command[@]}" > "$work/run1.out" 2>&1 &
game=$!
until_true 'xdotool search --name "^QEL$" > "$work/wid" 2>/dev/null' || fail "no window"
wid=$(head -1 "$work/wid")
until_true 'xwininfo -id "$wid" | grep -q "IsViewable"' || fail "the window was never shown"
xprop -id "$wid" WM_CLASS | grep -q '"qel", "qel"' || fail "window class is not qel: $(xprop -id "$wid" WM_CLASS)"
xprop -id "$wid" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL) = " || fail "no _NET_WM_ICON"
xdotool windowsize "$wid" 600 1000
until_true 'xwininfo -id "$wid" | grep -q "Width: 600"' || fail "the window was not resized"
# The smallest size is the window manager's to hold: the window asks for it.
xprop -id "$wid" WM_NORMAL_HINTS | grep -q "minimum size: 360 by 360" || fail "no smallest size: $(xprop -id "$wid" WM_NORMAL_HINTS)"
timeout 60 xdotool windowfocus --sync "$wid" || fail "the window never took the focus"
xdotool key ctrl+q
until_true '! kill -0 $game 2>/dev/null' || fail "Ctrl+Q did not quit"
wait "$game" || fail "the game failed: $(cat "$work/run1.out")"
game=""
prefs | grep -q '"qel.window.width": 600' || fail "the width was not kept: $(prefs)"
prefs | grep -q '"qel.window.height": 1000' || fail "the height was not kept"

# 2. The next run opens at the kept size; F11 goes full screen and that is kept too.
run_qel 'frames 3\nkey F11\nframes 3\nquit\n' > "$work/run2.out" 2>&1 || fail "run 2: $(cat "$work/run2.out")"
grep -q "window restored at 600x1000" "$work/run2.out" || fail "size not restored: $(cat "$work/run2.out")"
prefs | grep -q '"qel.window.fullscreen": 1' || fail "full screen was not kept"
prefs | grep -q '"qel.window.width": 600' || fail "the windowed size was lost in full screen"
run_qel 'frames 3\nkey F11\nframes 3\nquit\n' > "$work/run3.out" 2>&1 || fail "run 3"
grep -q "window restored at 600x1000, full screen" "$work/run3.out" || fail "full screen not restored: $(cat "$work/run3.out")"

# 3. A first start at the desktop's scale: GDK_SCALE, or the Xft.dpi an X11 desktop sets.
first_start() {   # name expected (the caller's assignments reach the program)
  local name=$1 expected=$2
  home="$work/home-$name"
  mkdir -p "$home"
  run_qel 'frames 3\nquit\n' > "$work/$name.out" 2>&1 || fail "$name: $(cat "$work/$name.out")"
  grep -q "$expected" "$work/$name.out" || fail "$name: not \"$expected\": $(cat "$work/$name.out")"
}
GDK_SCALE=2 first_start gdk-2x "window 1080x1920 (scale 2, smallest 720x720)"
# At 4x the window would be 2160 x 3840: it shrinks, portrait still, to fit the 2400 x 2400 screen.
GDK_SCALE=4 first_start gdk-4x "window 1242x2208 (scale 4, smallest 1242x1440)"
printf 'Xft.dpi: 192\n' | xrdb -nocpp -merge
first_start xft-2x "window 1080x1920 (scale 2, smallest 720x720)"
printf 'Xft.dpi: 144\n' | xrdb -nocpp -merge
first_start xft-1.5x "window 810x1440 (scale 1.5, smallest 540x540)"
xrdb -remove
first_start plain "window 540x960 (scale 1, smallest 360x360)"

# 4. What the X server shows after full screen on and off and Back from the board is the
# next scene as the game drew it, at the window's size (the X server's picture, not only the
# engine's own). Xvfb runs no window manager, so full screen is never granted: the harder case.
home="$work/home-toggles"
mkdir -p "$home"
qel_command 'frames 3\npress BtnOnePlaer\nframes 3\npress BtnNewGame\nframes 10\nexpect-scene Game01\n'\
'key F11\nframes 10\nkey F11\nframes 10\nkey Escape\nframes 20\nexpect-scene OnePlayer\n'\
'shot '"$work"'/engine.png\nframes 100000\n' --size 540x960
"${command[@]}" > "$work/toggles.out" 2>&1 &
game=$!
until_true '[ -s "$work/engine.png" ]' || fail "toggles: no frame: $(cat "$work/toggles.out")"
wid=$(xdotool search --name "^QEL$" | head -1)
sleep 0.5   # the frame that was saved reaches the X server with its present
import -window "$wid" "$work/xserver.png"
size_of() { identify -format '%wx%h' "$1"; }
[ "$(size_of "$work/xserver.png")" = "$(size_of "$work/engine.png")" ] ||
  fail "toggles: the window is $(size_of "$work/xserver.png"), the game drew $(size_of "$work/engine.png")"
differing=$(compare -metric AE -fuzz 8% "$work/xserver.png" "$work/engine.png" null: 2>&1 || true)
[ "${differing%% *}" -lt 5000 ] 2>/dev/null ||
  fail "toggles: the X server shows another picture than the game drew ($differing of 518400 pixels differ)"
colours=$(convert "$work/xserver.png" -format '%k' info:)
[ "$colours" -gt 200 ] || fail "toggles: the window is blank ($colours colours)"
kill "$game"; wait "$game" 2>/dev/null || true
game=""
echo "window-test: passed"
