// Screenshots of the play screen, headless at 1080 x 1920:
//   game_shots OUTPUT_DIR
// An empty 15 board in each theme, a 25 game in progress with a candidate in each domino
// look, a won game with its line, and a zoomed and panned view.
#include "tests/game/BoardFill.h"
#include "tests/game/GameSceneFixture.h"

#include "ai/QELAI.h"
#include "engine/Camera.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "scenes/Scenes.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

namespace {

using qel::GameSetup;

bool Shot(engine::TestDriver& driver, const std::filesystem::path& dir, const std::string& name) {
    const auto file = dir / (name + ".png");
    const bool ok = driver.SaveFrame(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", file.c_str());
    return ok;
}

void Enter(engine::TestDriver& driver, const GameSetup& setup) {
    qel::ResetGameStatics(setup);
    driver.LoadScene("Game01");
}

// The computer plays both sides, a frame per move, until the game is won.
void PlayToAWin(engine::TestDriver& driver) {
    auto& game = *qel::Ln_GlMbr::LnGm;
    qel::QELAI x(true, qel::Ln_Ai::curCells), o(false, qel::Ln_Ai::curCells);
    while (!qel::Ln_Ai::isGameOver && qel::QELUIDominos::LastNum < qel::Ln_GlMbr::BoardSize / 2) {
        auto& side = qel::QELUIDominos::isNextDominoX ? x : o;
        game.SetNewDomino(side.GetLastMove(qel::QELUIDominos::GetLastDomino()));
        driver.RunFrames(1);
    }
    driver.RunFrames(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_shots OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto prefs = dir / "shots-prefs.json";
    std::filesystem::remove(prefs);
    engine::PlayerPrefs::SetPath(prefs);
    engine::ManualClock clock;
    engine::SetClock(&clock);
    bool ok = true;
    {
        engine::TestDriver driver(1080, 1920);
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        qel::RegisterAllScenes();

        for (int theme = 1; theme <= 3; ++theme) {
            Enter(driver, {.boardSide = 15, .theme = theme});
            driver.RunFrames(2);
            ok &= Shot(driver, dir, fmt::format("empty15_theme{}", theme));
        }
        for (int look = 1; look <= 5; ++look) {
            Enter(driver, {.boardSide = 25, .useAI = false, .look = look, .theme = look % 3 + 1});
            qel::testing::FillBoard(60 + 20 * look, 17u + static_cast<unsigned>(look), 4.5f);
            driver.RunFrames(2);
            // A candidate of the person on a free place next to the middle.
            auto& game = *qel::Ln_GlMbr::LnGm;
            for (int cell = 0; cell < 625 && game.iSelCell < 0; ++cell) {
                driver.Press(fmt::format("BtnDomino{}", look % 4 + 1));
                const int c = (cell * 7 + 300) % 625;
                game.OnLButtonDown(c);
            }
            driver.RunFrames(9);
            ok &= Shot(driver, dir, fmt::format("game25_look{}", look));
        }
        Enter(driver, {.boardSide = 15, .useAI = false});
        qel::testing::FillBoard(24, 5u, 2.5f);
        PlayToAWin(driver);
        ok &= Shot(driver, dir, "won15");

        Enter(driver, {.boardSide = 25, .useAI = false, .look = 2});
        qel::testing::FillBoard(90, 9u, 4.f);
        driver.RunFrames(2);
        driver.Pinch({440, 900}, {640, 900}, {240, 1000}, {1040, 1000}, 12);
        driver.Drag({540, 1200}, {300, 900}, 12);
        driver.RunFrames(2);
        ok &= Shot(driver, dir, "zoomed25");
    }
    engine::SetClock(nullptr);
    return ok ? 0 : 1;
}
