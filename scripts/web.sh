#!/usr/bin/env bash
# The browser version of QEL.
#   ./scripts/web.sh build OUT   builds it into the folder OUT (a page and its files)
#   ./scripts/web.sh             builds it into build-web/site and serves it at http://127.0.0.1:8080/
# It installs what it needs (scripts/packages.txt: emscripten, chromium, binaryen among them)
# when run as root, builds the C and C++ libraries for wasm from Debian's source packages
# into build-web/deps (reused while complete; QEL_WEB_DEPS names another folder), and draws
# the pictures and sounds with the native asset generator (QEL_WEB_NATIVE names a native
# build folder to take them from instead of build-web/native), then makes them small.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: $0 [build OUT]" >&2
  exit 2
}
mode=serve
out=$root/build-web/site
if [ $# -gt 0 ]; then
  [ "$1" = build ] && [ $# -eq 2 ] || usage
  mode=build
  out=$2
fi
work=${QEL_WEB_WORK:-$root/build-web}
deps=${QEL_WEB_DEPS:-$work/deps}
native=${QEL_WEB_NATIVE:-$work/native}
jobs=${QEL_WEB_JOBS:-$(nproc)}
export QEL_WEB_JOBS=$jobs NODE_PATH=/usr/share/nodejs

"$root/scripts/install-deps.sh"

# The pictures and sounds: drawn by the native generator (Cairo and Pango have no wasm build).
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs" --target qel_assets qel_icons
# The page's copy of them, and of the fonts, made small for the network.
files=$work/page-files
"$root/scripts/web-assets.sh" "$native/assets" /usr/share/fonts/truetype/dejavu "$files"

"$root/scripts/web-deps.sh" "$deps"

wasm=$work/wasm
emcmake cmake -S "$root" -B "$wasm" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps/prefix" -DCMAKE_FIND_ROOT_PATH="$deps/prefix" \
  -DQEL_WEB_ASSETS="$files/assets" -DQEL_WEB_FONTS="$files/fonts" >/dev/null
cmake --build "$wasm" -j "$jobs" --target qel

mkdir -p "$out"
cp "$root/web/manifest.webmanifest" "$wasm/app/qel.js" "$wasm/app/qel.wasm" "$wasm/app/qel.data" "$out/"
for size in 192 256 512; do
  cp "$(ls "$native/icons/hicolor/${size}x${size}/apps/"*.png | head -n1)" "$out/icon-$size.png"
done
# The version is the digest of the files, so that any change makes a new one. The page asks
# for the program's files by versioned addresses; the service worker keeps this version's.
version=$(cat "$out"/qel.js "$out"/qel.wasm "$out"/qel.data "$out"/manifest.webmanifest "$out"/icon-*.png \
          "$root/web/index.html" "$root/web/sw.js" | sha256sum | cut -c1-16)
list="'index.html', 'manifest.webmanifest', 'qel.js?v=$version', 'qel.wasm?v=$version', 'qel.data?v=$version'"
list+=", 'icon-192.png', 'icon-256.png', 'icon-512.png'"
sed -e "s/@QEL_WEB_VERSION@/$version/g" "$root/web/index.html" >"$out/index.html"
sed -e "s/@QEL_WEB_VERSION@/$version/" -e "s|@QEL_WEB_FILES@|$list|" "$root/web/sw.js" >"$out/sw.js"
echo "The browser version $version is in $out"

if [ "$mode" = serve ]; then
  echo "Serving it at http://127.0.0.1:8080/ (Ctrl+C stops)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$out"
fi
