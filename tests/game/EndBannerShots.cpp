// Screenshots of the end of a game and the side notice, in English and Russian, headless
// at 1080 x 1920 (and the landscape sizes when asked):
//   end_banner_shots OUTPUT_DIR [WIDTHxHEIGHT]
#include "tests/game/BoardFill.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/ShotSupport.h"

#include "connection/MatchHelpers.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "game/LnGameMain.h"
#include "scenes/Scenes.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kFourInARow = "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ";

using qel::testing::Shot;

int gLanguage = 1;

// The play screen left behind puts its own opponent choice back when it goes, so it
// goes first, through the start menu.
void Enter(engine::TestDriver& driver, const qel::GameSetup& setup) {
    driver.LoadScene("StartMenu");
    qel::ResetGameStatics(setup);
    qel::Ln_GlMbr::language = gLanguage;
    driver.LoadScene("Game01");
}

// A saved game with four X in row 5, some pieces around, then X's fifth laid by taps.
void WinAsX(engine::TestDriver& driver, const qel::GameSetup& setup) {
    Enter(driver, setup);
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    qel::Ln_GlMbr::LnGm->LAi.LoadGame();
    qel::testing::FillBoard(30, 5u, 3.f, [](int row, int col) { return (row >= 4 && row <= 6) && col >= 1 && col <= 8; });
    driver.RunFrames(1);
    driver.Press("BtnDomino3");
    driver.Press("Cell82");   // (5, 7)
    driver.Press("BtnOk");
    driver.RunFrames(20);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: end_banner_shots OUTPUT_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    int width = 1080, height = 1920;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
    qel::testing::ShotSession session(dir);
    bool ok = true;
    {
        engine::TestDriver driver(width, height);
        qel::testing::ShotSession::UseScenes();
        const std::string size = fmt::format("{}x{}", width, height);
        for (const int language : {1, 0}) {
            const char* tag = language == 1 ? "en" : "ru";
            gLanguage = language;
            const auto lang = [] {};

            WinAsX(driver, {.useAI = true});
            lang();
            qel::Ln_GlMbr::LnGm->EndShow.Hide();
            qel::Ln_GlMbr::LnGm->isGameOverSet = false;
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-youwin-{}-{}", tag, size));
            driver.RunFrames(31);
            driver.Press("BtnNewGame");
            driver.RunFrames(3);
            ok &= Shot(driver, dir, fmt::format("banner-sides-{}-{}", tag, size));

            // A line along the top row: the banner steps below it.
            Enter(driver, {.useAI = false});
            engine::PlayerPrefs::SetString("GameList", "1,3,3,13,14,X, 2,4,4,13,14,O, 3,5,5,13,14,X, 4,6,6,13,14,O, ");
            qel::Ln_GlMbr::LnGm->LAi.LoadGame();
            driver.RunFrames(1);
            driver.Press("BtnDomino2");
            driver.Press("Cell217");   // (14, 7)
            driver.Press("BtnOk");
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-topline-{}-{}", tag, size));

            // The computer plays X and wins: the same position with the sides turned.
            WinAsX(driver, {.useAI = true, .aiPlaysX = false});
            qel::Ln_GlMbr::isAI_X = true;
            lang();
            qel::Ln_GlMbr::LnGm->isGameOverSet = false;
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-computer-{}-{}", tag, size));

            WinAsX(driver, {.useAI = false});
            lang();
            qel::Ln_GlMbr::LnGm->isGameOverSet = false;
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-xwins-{}-{}", tag, size));

            // Two people: O's five in row 4 is completed by X's own domino (both fives: O wins).
            Enter(driver, {.useAI = false});
            lang();
            engine::PlayerPrefs::SetString("GameList", kFourInARow);
            qel::Ln_GlMbr::LnGm->LAi.LoadGame();
            driver.RunFrames(1);
            driver.Press("BtnDomino4");   // O on (4, 7), X on (5, 7): five for both, X laid it
            driver.Press("Cell67");
            driver.Press("BtnOk");
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-owins-{}-{}", tag, size));

            // A long game: the piece count past 100 beside its indicator.
            Enter(driver, {.boardSide = 25, .useAI = false});
            qel::testing::FillBoard(110, 11u, 9.f);
            driver.RunFrames(3);
            ok &= Shot(driver, dir, fmt::format("count-over-100-{}-{}", tag, size));

            // A network game's clock ran out for X on this device; both match panels shown.
            qel::netplay::CreateMatchHelpers({.localPlaysX = true, .matchTimeSeconds = 300, .localWins = 2, .opponentWins = 3});
            Enter(driver, {.useAI = false});
            qel::netplay::ShowMatchHelpers(true);
            lang();
            qel::testing::FillBoard(24, 7u, 3.f);
            qel::Ln_GlMbr::isUseNet = true;
            qel::Ln_Ai::isWinX = false;
            qel::Ln_Ai::isWin0 = true;
            qel::Ln_Ai::isGameOver = qel::Ln_Ai::isGameOverTime = true;
            driver.RunFrames(20);
            ok &= Shot(driver, dir, fmt::format("banner-timeup-{}-{}", tag, size));
            qel::Ln_GlMbr::isUseNet = false;
            qel::netplay::DestroyMatchHelpers();
        }
    }
    return ok ? 0 : 1;
}
