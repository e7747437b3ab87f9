#!/usr/bin/env bash
# Checks what a player gets from a build: `cmake --install` into a temporary prefix, the
# installed qel playing a script with the build tree moved away, the desktop entry and
# metainfo validated, then the Debian package built, and (as root) installed with apt-get
# and played. Reuses an existing build:
#   scripts/install-check.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: install-check.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
away="$build.away-$$"
restore() {
  [ -d "$away" ] && mv "$away" "$build"
  rm -rf "$work"
}
trap restore EXIT
fail() { echo "install-check: $*" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true

# A short game, checked as it goes; every picture must come from the installed copy.
cat > "$work/play.qel" <<'SCRIPT'
frames 5
expect-scene StartMenu
press BtnOnePlaer
frames 3
expect-scene OnePlayer
press BtnBoard15
press BtnNewGame
frames 5
expect-scene Game01
press BtnDomino1
press Cell125
frames 3
press BtnOk
frames 10
expect TxtScore text 3
quit
SCRIPT

play() {   # program tag [extra options]
  local program=$1 tag=$2; shift 2
  local home="$work/home-$tag"
  mkdir -p "$home"
  env -u LANG -u LANGUAGE HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    "$program" --headless --size 540x960 --script "$work/play.qel" --shot-path "$work/$tag.png" "$@" \
    > "$work/$tag.out" 2>&1 || { cat "$work/$tag.out" >&2; fail "$tag: the installed game failed"; }
  [ -s "$work/$tag.png" ] || fail "$tag: no screenshot"
  ! grep -q "missing picture\|missing sound" "$work/$tag.out" || { cat "$work/$tag.out" >&2; fail "$tag: assets not found"; }
  grep -q "^qel: " "$home/state/qel/qel.log" 2>/dev/null && fail "$tag: the log file repeats the program name"
  [ -e "$home/state/qel/qel.log" ] || fail "$tag: no log file in $home/state/qel"
}

app_id=games.qel.qel
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in games/qel share/applications/$app_id.desktop share/metainfo/$app_id.metainfo.xml \
         share/man/man6/qel.6.gz share/doc/qel/copyright share/doc/qel/changelog.gz \
         share/icons/hicolor/scalable/apps/$app_id.svg share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg \
         share/qel/assets/qel_icon.png share/doc/qel-data/copyright share/doc/qel-server/copyright \
         bin/qel-server share/man/man8/qel-server.8.gz lib/systemd/system/qel-server.service \
         share/doc/qel-server/deploy.md; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 192 256 512; do
  [ -e "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] || fail "no ${size}px icon"
done
# The player's programs only: the developer tools live in libexec/qel.
[ "$(ls "$prefix/bin")" = qel-server ] || fail "other programs than qel-server in bin: $(ls "$prefix/bin")"
[ "$(ls "$prefix/games")" = qel ] || fail "other programs than qel in games: $(ls "$prefix/games")"

# The desktop's own validators, which must find nothing to say beyond their verdict.
validate_desktop_files() {   # root folder
  local out
  out=$(desktop-file-validate "$1/share/applications/$app_id.desktop" 2>&1) || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  out=$(appstreamcli validate --pedantic --no-net "$1/share/metainfo/$app_id.metainfo.xml" 2>&1) ||
    fail "appstreamcli: $out"
  ! grep -q "^[EW]:" <<< "$out" || fail "appstreamcli: $out"
}
validate_desktop_files "$prefix"

# With the build tree in place, the installed program still reads only its own assets.
play "$prefix/games/qel" with-build --verbose
! grep -q "looked for in $build" "$work/with-build.out" || fail "the installed qel looks into the build tree"
grep -q "looked for in $prefix/share/qel/assets" "$work/with-build.out" || fail "the installed qel ignores its assets"
mv "$build" "$away"
play "$prefix/games/qel" build-away
mv "$away" "$build"
echo "install-check: the installed qel plays from $prefix"

# The Debian packages: three from the same build, each one's dependencies found by dpkg-shlibdeps.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.out" 2>&1) ||
  { cat "$work/cpack.out" >&2; fail "cpack failed"; }
game_deb=$(ls "$work"/pkg/qel_*_*.deb)
data_deb=$(ls "$work"/pkg/qel-data_*_all.deb)
server_deb=$(ls "$work"/pkg/qel-server_*_*.deb)
depends=$(dpkg-deb -f "$game_deb" Depends)
echo "install-check: $(basename "$game_deb") depends on: $depends"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core qel-data; do
  grep -q "$lib" <<< "$depends" || fail "the game's package does not depend on $lib"
done
recommends=$(dpkg-deb -f "$game_deb" Recommends)
grep -q "fonts-droid-fallback" <<< "$recommends" || fail "the game's package recommends no CJK font for players' names: $recommends"
server_depends=$(dpkg-deb -f "$server_deb" Depends)
for lib in libhiredis libsodium; do
  grep -q "$lib" <<< "$server_depends" || fail "the server's package does not depend on $lib"
done
! grep -q "sdl\|qel-data\|cairo\|pango" <<< "$server_depends" || fail "the server's package asks for the game's libraries: $server_depends"

# What a Debian maintainer checks: lintian finds no error and no warning, the programs carry
# Debian's hardening (read off the binaries), the desktop files validate.
for deb in "$game_deb" "$data_deb" "$server_deb"; do
  lintian --pedantic --fail-on error,warning "$deb" > "$work/lintian.out" 2>&1 ||
    { cat "$work/lintian.out" >&2; fail "lintian: $(basename "$deb")"; }
  ! grep -q "^[EW]:" "$work/lintian.out" || { cat "$work/lintian.out" >&2; fail "lintian: $(basename "$deb")"; }
  tree="$work/tree-$(basename "$deb" .deb)"
  dpkg-deb -x "$deb" "$tree"
  dpkg-deb -c "$deb" | grep -q "qel-\(selfplay\|assetgen\|loadtest\)" && fail "developer programs in $(basename "$deb")"
done
"$root/scripts/check-hardening.sh" "$work/tree-$(basename "$game_deb" .deb)/usr/games/qel" \
  "$work/tree-$(basename "$server_deb" .deb)/usr/bin/qel-server"
validate_desktop_files "$work/tree-$(basename "$game_deb" .deb)/usr"
echo "install-check: lintian, hardening and the desktop files are clean in $(cd "$work/pkg" && echo *.deb)"

if [ "$(id -u)" -ne 0 ]; then
  echo "install-check: not root, so the packages are not installed"
  exit 0
fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -c "install ok installed" || true; }
had_game=$(installed qel) had_data=$(installed qel-data) had_server=$(installed qel-server)
apt_install() {
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$@" > "$work/apt.out" 2>&1 ||
    { cat "$work/apt.out" >&2; fail "apt-get install of $* failed"; }
}
# The game alone (with its data) ...
apt_install "$data_deb" "$game_deb"
[ -e /usr/share/applications/$app_id.desktop ] || fail "the package put no menu entry"
[ "$had_server" -eq 1 ] || [ ! -e /usr/bin/qel-server ] || fail "installing the game installed the server too"
mv "$build" "$away"
play /usr/games/qel from-package
mv "$away" "$build"
# ... then the server on its own, and an online match between installed programs.
apt_install "$server_deb"
QEL_TEST_QEL=/usr/games/qel QEL_TEST_SERVER=/usr/bin/qel-server \
  "$build/tests/connection/online_match_tests" --gtest_filter='OnlineMatch.CreateListJoin*' > "$work/online.out" 2>&1 ||
  { cat "$work/online.out" >&2; fail "the installed qel and qel-server did not play an online match"; }
remove=()
[ "$had_game" -eq 1 ] || remove+=(qel)
[ "$had_data" -eq 1 ] || remove+=(qel-data)
[ "$had_server" -eq 1 ] || remove+=(qel-server)
[ ${#remove[@]} -eq 0 ] || apt-get -o DPkg::Lock::Timeout=900 remove -y -qq "${remove[@]}" > /dev/null 2>&1
echo "install-check: qel and qel-server install separately with apt-get, play a game and an online match"
