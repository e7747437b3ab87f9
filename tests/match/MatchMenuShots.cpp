// Renders the two-player menus headless and writes PNGs, to look at their design:
//   match_menu_shots <folder>
// Both scenes in English and Russian at 1080x1920, the online scene with its match list
// open (ListSet) and with a match created (CreateSet), and the LAN scene in a landscape
// window to see it scale.
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"
#include "scenes/MatchPlayer.h"
#include "scenes/NetPlayer.h"
#include "state/LnGameMainState.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qel::Ln_GlMbr;
using MatchState = Ln_GlMbr::MatchState;

struct Shot {
    const char* file;
    bool online;
    int language;
    MatchState state;
    int width, height;
};

bool Take(const std::filesystem::path& folder, const Shot& shot) {
    engine::TestDriver driver(shot.width, shot.height);
    engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
    Ln_GlMbr::language = shot.language;
    Ln_GlMbr::isUseNet = true;
    Ln_GlMbr::isUseMatch = shot.online;
    Ln_GlMbr::curMatchName = "Friday";
    Ln_GlMbr::curMatchState = MatchState::None;
    driver.LoadScene(shot.online ? "MatchPlayer" : "NetPlayer");
    Ln_GlMbr::curMatchState = shot.state;
    driver.RunFrames(3);
    const auto file = folder / shot.file;
    const bool ok = driver.SaveFrame(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "match-shots";
    std::filesystem::create_directories(folder);
    // A private preference file: the shots neither read nor change the player's options.
    engine::PlayerPrefs::SetPath(folder / "prefs.json");
    qel::LnGameMainState::isLoadApp = false;
    qel::LnGameMainState::isAudioPlay = false;
    engine::SceneManager::Register("NetPlayer", qel::BuildNetPlayer);
    engine::SceneManager::Register("MatchPlayer", qel::BuildMatchPlayer);
    const Shot shots[] = {
        {"netplayer_en.png", false, 1, MatchState::None, 1080, 1920},
        {"netplayer_ru.png", false, 0, MatchState::None, 1080, 1920},
        {"matchplayer_en.png", true, 1, MatchState::None, 1080, 1920},
        {"matchplayer_ru.png", true, 0, MatchState::None, 1080, 1920},
        {"matchplayer_listset_en.png", true, 1, MatchState::ListSet, 1080, 1920},
        {"matchplayer_listset_ru.png", true, 0, MatchState::ListSet, 1080, 1920},
        {"matchplayer_createset_en.png", true, 1, MatchState::CreateSet, 1080, 1920},
        {"matchplayer_createset_ru.png", true, 0, MatchState::CreateSet, 1080, 1920},
        {"netplayer_de_landscape.png", false, 2, MatchState::None, 1280, 720},
        {"netplayer_fr_540x960.png", false, 4, MatchState::None, 540, 960},
    };
    bool ok = true;
    for (const auto& shot : shots) ok = Take(folder, shot) && ok;
    std::filesystem::remove(folder / "prefs.json");
    return ok ? 0 : 1;
}
