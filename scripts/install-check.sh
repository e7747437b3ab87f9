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

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
for f in bin/qel share/applications/org.example.qel.desktop share/metainfo/org.example.qel.metainfo.xml \
         share/man/man6/qel.6 share/doc/qel/copyright share/icons/hicolor/scalable/apps/org.example.qel.svg \
         share/icons/hicolor/symbolic/apps/org.example.qel-symbolic.svg share/qel/assets/qel_icon.png \
         bin/qel-server share/man/man8/qel-server.8 share/doc/qel/examples/qel-server.service share/doc/qel/deploy.md; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  [ -e "$prefix/share/icons/hicolor/${size}x${size}/apps/org.example.qel.png" ] || fail "no ${size}px icon"
done
# The player's programs only: the developer tools live in libexec/qel.
[ -z "$(ls "$prefix/bin" | grep -v '^qel$' | grep -v '^qel-server$')" ] || fail "developer programs in bin: $(ls "$prefix/bin")"
desktop-file-validate "$prefix/share/applications/org.example.qel.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.qel.metainfo.xml"

# With the build tree in place, the installed program still reads only its own assets.
play "$prefix/bin/qel" with-build --verbose
! grep -q "looked for in $build" "$work/with-build.out" || fail "the installed qel looks into the build tree"
grep -q "looked for in $prefix/share/qel/assets" "$work/with-build.out" || fail "the installed qel ignores its assets"
mv "$build" "$away"
play "$prefix/bin/qel" build-away
mv "$away" "$build"
echo "install-check: the installed qel plays from $prefix"

# The Debian package: built from the same build, its dependencies found by dpkg-shlibdeps.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/cpack.out" 2>&1) ||
  { cat "$work/cpack.out" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/qel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "install-check: $(basename "$deb") depends on: $depends"
for lib in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 fonts-dejavu-core; do
  grep -q "$lib" <<< "$depends" || fail "the package does not depend on $lib"
done
dpkg-deb -c "$deb" > "$work/contents"
grep -q "./usr/share/applications/org.example.qel.desktop" "$work/contents" || fail "no menu entry in the package"
! grep -q "./usr/bin/qel-\(selfplay\|assetgen\|loadtest\)" "$work/contents" || fail "developer programs in the package's bin"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-check: not root, so the package is not installed"
  exit 0
fi
was_installed=$(dpkg-query -W -f='${Status}' qel 2>/dev/null | grep -c "install ok installed" || true)
apt-get -o DPkg::Lock::Timeout=900 install -y -qq "$deb" > "$work/apt.out" 2>&1 ||
  { cat "$work/apt.out" >&2; fail "apt-get install of the package failed"; }
[ -e /usr/share/applications/org.example.qel.desktop ] || fail "the package put no menu entry"
mv "$build" "$away"
play /usr/bin/qel from-package
mv "$away" "$build"
[ "$was_installed" -eq 1 ] || apt-get -o DPkg::Lock::Timeout=900 remove -y -qq qel > /dev/null 2>&1
echo "install-check: $(basename "$deb") installs with apt-get and plays"
