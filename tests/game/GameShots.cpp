// Screenshots of the play screen, headless at 1080 x 1920:
//   game_shots OUTPUT_DIR
// An empty 15 board in each theme, a 25 game in progress with a candidate in each domino
// look, a won game with its line, and a zoomed and panned view.
#include "tests/game/BoardFill.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/ShotSupport.h"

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

using qel::testing::Shot;

void Enter(engine::TestDriver& driver, const GameSetup& setup) {
    qel::ResetGameStatics(setup);
    driver.LoadScene("Game01");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: game_shots OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    qel::testing::ShotSession session(dir);
    bool ok = true;
    {
        engine::TestDriver driver(1080, 1920);
        qel::testing::ShotSession::UseScenes();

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
        // A won game: four X stones in row 5 from a saved game, more pieces around them,
        // and the fifth laid by taps.
        Enter(driver, {.boardSide = 15, .useAI = false});
        // Set after the previous scene has saved its own game on the way out.
        engine::PlayerPrefs::SetString("GameList", "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ");
        qel::Ln_GlMbr::LnGm->LAi.LoadGame();
        qel::testing::FillBoard(36, 5u, 3.f, [](int row, int col) { return (row == 5 || row == 6) && col >= 2 && col <= 8; });
        driver.RunFrames(1);
        driver.Press("BtnDomino3");
        driver.Press("Cell82");   // (5, 7)
        driver.Press("BtnOk");
        driver.RunFrames(2);
        ok &= qel::Ln_Ai::isGameOver;
        ok &= Shot(driver, dir, "won15");

        Enter(driver, {.boardSide = 25, .useAI = false, .look = 2});
        qel::testing::FillBoard(90, 9u, 4.f);
        driver.RunFrames(2);
        driver.Pinch({440, 900}, {640, 900}, {240, 1000}, {1040, 1000}, 12);
        driver.Drag({540, 1200}, {300, 900}, 12);
        driver.RunFrames(2);
        ok &= Shot(driver, dir, "zoomed25");
    }
    return ok ? 0 : 1;
}
