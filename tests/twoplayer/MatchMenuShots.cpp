// Renders the two-player menus headless and writes PNGs, to look at their design:
//   match_menu_shots <folder>
// Both scenes in English and Russian at 1080x1920, the online scene with its match list
// open (ListSet), with a wrong password's box over it, and with a match created (CreateSet), and the LAN scene in a landscape
// window to see it scale.
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/OnlineLobby.h"
#include "scenes/MatchPlayer.h"
#include "scenes/NetPlayer.h"
#include "state/LnGameMainState.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using qel::Ln_GlMbr;
using MatchState = Ln_GlMbr::MatchState;

struct Shot {
    const char* file;
    bool online;
    int language;
    MatchState state;
    int width, height;
    int rows = 0;           // open matches in the list
    float scroll = 0;       // how far the list is scrolled, in rows
    bool wrongPassword = false;   // the refusal's box over the list
};

// A dozen matches of every kind: long and short names, both board sizes, all times.
std::vector<qel::MatchListRow> SampleMatches(int count) {
    const char* names[] = {"Friday", "Вечерняя партия", "Anna & Tom", "Turnier der Freunde", "partida rápida",
                           "Le grand défi du dimanche", "x", "Office lunch break", "Ёлка 2026", "Abendspiel",
                           "Club match #12", "Mañana"};
    const int times[] = {0, 300, 1500, 2700, 5400, 7200};
    std::vector<qel::MatchListRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({names[i % 12], i % 3 == 1 ? 15 : 25, times[i % 6], i % 4 == 1 || i % 5 == 3});
    return rows;
}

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
    // A request on its way shows the waiting box, as the online menu does.
    const bool sent = shot.state == MatchState::CreateSend || shot.state == MatchState::ListSend ||
                      shot.state == MatchState::JoinSend;
    qel::Ln_msg::reset();
    if (sent) qel::Ln_msg::msgTxt(Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_QLISTMATCH));
    if (shot.rows > 0) {
        qel::OnlineLobby::offered = SampleMatches(shot.rows);
        driver.RunFrames(1);
        auto* list = driver.Find("CanvasMatchsList")->GetComponent<qel::LnMatchsList>();
        list->scrollPosition.y = shot.scroll * qel::LnMatchsList::UnitHeight(shot.height) * 2;
    }
    if (shot.wrongPassword) qel::Ln_msg::msgBox(Ln_GlMbr::Txt(qel::QelTexts::ERR_WRONG_PASSWORD));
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
        {"online_createsend_en.png", true, 1, MatchState::CreateSend, 1080, 1920},
        {"online_listsend_de.png", true, 2, MatchState::ListSend, 1080, 1920},
        {"online_joinsend_fr.png", true, 4, MatchState::JoinSend, 1080, 1920},
        {"online_joinset_es.png", true, 3, MatchState::JoinSet, 1080, 1920},
        {"online_createset_de_480x800.png", true, 2, MatchState::CreateSet, 480, 800},
        {"matchlist_en_1080x1920.png", true, 1, MatchState::ListSet, 1080, 1920, 12},
        {"matchlist_en_scrolled_1080x1920.png", true, 1, MatchState::ListSet, 1080, 1920, 12, 5.5f},
        {"matchlist_ru_1080x1920.png", true, 0, MatchState::ListSet, 1080, 1920, 12},
        {"matchlist_en_480x800.png", true, 1, MatchState::ListSet, 480, 800, 12},
        {"matchlist_ru_480x800.png", true, 0, MatchState::ListSet, 480, 800, 12, 6.5f},
        {"matchlist_de_1080x1920.png", true, 2, MatchState::ListSet, 1080, 1920, 12, 2.f},
        {"matchlist_es_1080x1920.png", true, 3, MatchState::ListSet, 1080, 1920, 12},
        {"matchlist_fr_1080x1920.png", true, 4, MatchState::ListSet, 1080, 1920, 12, 3.f},
        {"matchlist_de_480x800.png", true, 2, MatchState::ListSet, 480, 800, 12},
        {"matchlist_es_480x800.png", true, 3, MatchState::ListSet, 480, 800, 12, 2.3f},
        {"matchlist_fr_480x800.png", true, 4, MatchState::ListSet, 480, 800, 3},
        {"wrongpassword_en_1080x1920.png", true, 1, MatchState::ListSet, 1080, 1920, 12, 0, true},
        {"wrongpassword_ru_1080x1920.png", true, 0, MatchState::ListSet, 1080, 1920, 12, 0, true},
        {"wrongpassword_en_1920x1080.png", true, 1, MatchState::ListSet, 1920, 1080, 12, 0, true},
        {"wrongpassword_ru_1920x1080.png", true, 0, MatchState::ListSet, 1920, 1080, 12, 0, true},
        {"wrongpassword_de_480x800.png", true, 2, MatchState::ListSet, 480, 800, 12, 0, true},
    };
    bool ok = true;
    for (const auto& shot : shots) ok = Take(folder, shot) && ok;
    std::filesystem::remove(folder / "prefs.json");
    return ok ? 0 : 1;
}
