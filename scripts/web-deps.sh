#!/usr/bin/env bash
# Builds the C and C++ libraries the browser version of QEL links, as static wasm libraries,
# from Debian's own source packages: web-deps.sh PREFIX_PARENT. The finished set lives in
# PARENT/prefix and is reused as long as PARENT/prefix/.complete names the same list as below;
# the downloaded sources stay in PARENT/src.
set -euo pipefail
top=$1
mkdir -p "$top"
top=$(cd "$top" && pwd)
prefix=$top/prefix
src=$top/src
jobs=${QEL_WEB_JOBS:-$(nproc)}

# Debian source package, the folder its sources unpack to (a glob), and how to build it.
packages=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer
          fmtlib nlohmann-json3)
stamp="${packages[*]} v3"
if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp" ]; then
  exit 0
fi

export NODE_PATH=/usr/share/nodejs
# emcmake's configure checks run their test programs in node 20, which refuses emscripten's
# old fetch flag.
emulator="/usr/bin/node;--no-experimental-fetch"

# The sources come through a private deb-src list beside the cache: the machine's own apt
# setup stays as it is. The mirror is the one the machine already uses.
fetch_sources() {
  local apt=$top/apt
  mkdir -p "$apt/lists/partial" "$src"
  local uri
  uri=$(grep -hoE '^(URIs: *|deb +)(\[[^]]*\] +)?https?://[^ ]+' /etc/apt/sources.list \
        /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null \
        | grep -v security | head -n1 | grep -oE 'https?://[^ ]+' || true)
  uri=${uri:-http://deb.debian.org/debian}
  echo "deb-src $uri bookworm main" >"$apt/qel-src.list"
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt"
              -o Dir::State::Lists="$apt/lists" -o Debug::NoLocking=1)
  apt-get "${opts[@]}" update -qq
  (cd "$src" && for p in "${packages[@]}"; do
     ls -d "$p"_*.dsc >/dev/null 2>&1 || apt-get "${opts[@]}" source --download-only -qq "$p"
   done)
}

# Unpacks one source package into a fresh folder and prints that folder.
unpack() {
  local name=$1 dsc
  dsc=$(ls "$src/$name"_*.dsc | head -n1)
  rm -rf "$top/work/$name"
  mkdir -p "$top/work"
  dpkg-source --no-check -x "$dsc" "$top/work/$name" >/dev/null
  echo "$top/work/$name"
}

cmake_lib() {
  local dir=$1; shift
  emcmake cmake -S "$dir" -B "$dir/wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" "$@" >"$dir/configure.log"
  cmake --build "$dir/wasm" -j "$jobs" >"$dir/build.log"
  cmake --install "$dir/wasm" >"$dir/install.log"
}

# One library each; they build side by side as soon as what they need is installed: most of
# the time goes to configure checks, each a compile and a run in node one after another, so
# that one library alone keeps one core busy.
build_zlib() {
  local d
  d=$(unpack zlib)
  cd "$d" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >configure.log \
    && emmake make -j "$jobs" libz.a >build.log && emmake make install >install.log
}
build_png() {
  cmake_lib "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
}
build_jpeg() {
  cmake_lib "$(unpack libjpeg-turbo)" -DWITH_SIMD=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0
}
build_freetype() {
  cmake_lib "$(unpack freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON
}
build_sdl() {
  cmake_lib "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
}
build_image() {
  cmake_lib "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
}
build_ttf() {
  cmake_lib "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
build_mixer() {
  cmake_lib "$(unpack libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
}
build_fmt() { cmake_lib "$(unpack fmtlib)" -DFMT_TEST=OFF -DFMT_DOC=OFF; }
build_json() { cmake_lib "$(unpack nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON; }

# What each library needs installed before it starts.
declare -A needs=([zlib]="" [jpeg]="" [sdl]="" [fmt]="" [json]="" [png]="zlib" [freetype]="zlib"
                  [image]="sdl png jpeg" [ttf]="sdl freetype" [mixer]="sdl")
declare -A running=() built=()
failed=""
start_ready() {
  local lib need ready
  for lib in "${!needs[@]}"; do
    [ -n "${running[$lib]:-}" ] || [ -n "${built[$lib]:-}" ] && continue
    ready=1
    for need in ${needs[$lib]}; do [ -n "${built[$need]:-}" ] || ready=""; done
    [ -n "$ready" ] || continue
    (set -e; "build_$lib") >"$top/$lib.log" 2>&1 &
    running[$lib]=$!
  done
}

fetch_sources
rm -rf "$prefix" "$top/work"
mkdir -p "$prefix"
start_ready
while [ ${#running[@]} -gt 0 ]; do
  wait -n || true
  for lib in "${!running[@]}"; do
    kill -0 "${running[$lib]}" 2>/dev/null && continue
    if wait "${running[$lib]}"; then
      built[$lib]=1
    else
      failed+=" $lib"
      echo "web-deps: building $lib for wasm failed:" >&2
      tail -n 30 "$top/$lib.log" "$top/work/"*/configure.log 2>/dev/null | tail -n 60 >&2 || true
    fi
    unset "running[$lib]"
  done
  [ -z "$failed" ] && start_ready
done
if [ -n "$failed" ]; then
  echo "web-deps: not built:$failed (the logs are in $top/work)" >&2
  exit 1
fi

rm -rf "$top/work" "$top"/*.log
echo "$stamp" >"$prefix/.complete"
