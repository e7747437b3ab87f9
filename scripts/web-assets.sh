#!/usr/bin/env bash
# The page's copy of the pictures, sounds and fonts, made small for the network:
# web-assets.sh ASSETS FONTS OUT. Large pictures without see-through parts become JPEG
# (the engine takes NAME.jpg where NAME.png is missing), the others are reduced to a
# palette where that keeps them looking the same (pngquant), and DejaVu Sans keeps only
# the alphabets and signs a player meets (Latin, Greek, Cyrillic, punctuation, symbols).
# Rebuilt only when the generated folder has changed.
set -euo pipefail
assets=$1
fonts=$2
out=$3
jobs=${QEL_WEB_JOBS:-$(nproc)}
stamp=$out/.made-from
source_stamp="$(stat -c %Y "$assets") $(ls "$assets" | wc -l) v1"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$source_stamp" ]; then
  exit 0
fi
rm -rf "$out"
mkdir -p "$out/assets" "$out/fonts"
cp "$assets"/* "$out/assets/"
cd "$out/assets"
# Colour type 2 is RGB without alpha.
for png in *.png; do
  if [ "$(stat -c %s "$png")" -gt 100000 ] && [ "$(od -An -tu1 -j25 -N1 "$png" | tr -d ' ')" = 2 ]; then
    pngtopnm "$png" | cjpeg -quality 85 -optimize -progressive >"${png%.png}.jpg"
    rm "$png"
  fi
done
ls -- *.png | xargs -P "$jobs" -n 8 pngquant --force --ext .png --speed 4 --quality 70-95 --skip-if-larger --strip \
  || [ $? -eq 123 ]   # a picture pngquant cannot improve within the quality is kept as it is
for face in DejaVuSans DejaVuSans-Bold; do
  pyftsubset "$fonts/$face.ttf" --output-file="$out/fonts/$face.ttf" --layout-features='*' \
    --unicodes="U+0020-024F,U+0300-036F,U+0370-03FF,U+0400-052F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+2300-23FF,U+25A0-25FF,U+2600-26FF,U+2700-27BF,U+FFFD" \
    2>/dev/null
done
echo "$source_stamp" >"$stamp"
