#!/usr/bin/env bash
# Screenshots of every menu scene, in English and in Russian, at 1080x1920 and 720x1280 and
# in a landscape 1920x1080 window. The settings menu is shown with theme 2 chosen (a picture
# of the player's own) and the volume at 0; the online menu with a match name the font has
# no letters for and a password, hidden and shown.
#   scripts/menu-shots.sh [BUILD_DIR] [OUT_DIR]
# Runs the real program headless (qel --headless --script) in a throw-away home folder;
# the picture picker browses a folder of the generated pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=${2:-$build/menu-shots}
qel="$build/app/qel"
[ -x "$qel" ] || { echo "no program at $qel (build first)" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures="$work/Pictures"
mkdir -p "$pictures/Holiday" "$pictures/Unreadable"
cp "$build/assets/Sky_01.png" "$build/assets/Blue01_fon.png" "$build/assets/Logo_QEL.png" \
   "$build/assets/HelpScr_1.png" "$build/assets/Bg_Menu.png" "$pictures/"
printf 'not a picture' > "$pictures/broken.jpg"
chmod 000 "$pictures/Unreadable"

shoot() {   # language size
  local lang=$1 size=$2 tag="$1-$2"
  local script="$work/$tag.qel"
  cat > "$script" <<SCRIPT
frames 3
shot $out/StartMenu-$tag.png
press BtnOnePlaer
frames 3
shot $out/OnePlayer-$tag.png
press BtnMainMenu
frames 3
press BtnNetPlaer
frames 3
shot $out/NetPlayer-$tag.png
press BtnMainMenu
frames 3
press BtnInternetPlaer
frames 3
type FieldMatchName 李雷 🙂 Анна
type FieldMatchPswrd sesame
frames 2
shot $out/MatchPlayer-$tag.png
press BtnShowPassword
frames 2
shot $out/MatchPlayer-password-shown-$tag.png
press BtnMainMenu
frames 3
press BtnOption
frames 3
shot $out/Menu01-$tag.png
press DropdownLang
frames 2
shot $out/Menu01-list-$tag.png
press DropdownLang
frames 2
press BtnHelp
frames 3
shot $out/Help01-1-$tag.png
press BtnUNext
frames 2
shot $out/Help01-2-$tag.png
press BtnUNext
press BtnUNext
frames 2
shot $out/Help01-4-$tag.png
press BtnMMenu
frames 3
press BtnOption
frames 3
press ButtonFeedBack
frames 3
shot $out/FeedBack01-$tag.png
press BtnMMenu
frames 3
press BtnUTema2_S
frames 12
shot $out/ImageSelect-$tag.png
quit
SCRIPT
  mkdir -p "$work/data-$tag/qel"
  printf '{"BgrFileStr": "%s", "CurTema": 2, "AudioVol": 0.0, "isAudioPlay": 1}\n' "$pictures/Sky_01.png" \
    > "$work/data-$tag/qel/prefs.json"
  HOME="$work/home-$tag" XDG_DATA_HOME="$work/data-$tag" XDG_CONFIG_HOME="$work/config-$tag" \
  QEL_PICTURES_DIR="$pictures" LANG="$lang" SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true \
    "$qel" --headless --size "$size" --scene StartMenu --script "$script"
}

for lang in en_US.UTF-8 ru_RU.UTF-8; do
  for size in 1080x1920 720x1280 1920x1080; do
    shoot "$lang" "$size"
  done
done
chmod 700 "$pictures/Unreadable"
echo "menu screenshots in $out"
