/*
 * Runs the play screen under a headless driver with its surroundings replaced: preferences go to a
 * temporary folder, time comes from a manual clock and log lines land in a vector. SetUp puts
 * these in place before it builds the driver, and TearDown drops the driver before it takes them
 * away. Enter writes the shared statics and then loads the scene that reads them, so a stored game
 * has to be in the preferences before Enter is called.
 */
#include "tests/game/GameSceneFixture.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELUIDominos.h"
#include "game/SharedStatics.h"
#include "rules/QELCells.h"
#include "scenes/Scenes.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <random>

namespace qel {

// The shared reset goes first, so the values set below are the ones that remain. A side of 15
// gives a BoardSize of 225.
void ResetGameStatics(const GameSetup& setup) {
    ResetSharedStatics();
    LnGameMain::isLoadApp = false;   // the options come from here, not from the store
    LnGameMain::isNewGame = setup.newGame;
    LnGameMain::isAudioPlay = false;
    Ln_GlMbr::language = 1;
    Ln_GlMbr::BoardSizeX = setup.boardSide;
    Ln_GlMbr::BoardSize = setup.boardSide * setup.boardSide;
    Ln_GlMbr::isUseAI = setup.useAI;
    Ln_GlMbr::isAI_X = setup.aiPlaysX;
    Ln_GlMbr::isAI_XPrev = setup.aiPlaysX;
    Ln_Ai::UnitType = setup.look;
    Ln_Ai::CurTema = setup.theme;
}

void GameSceneTest::SetUp() {
    std::random_device seed;
    tempDir_ = std::filesystem::temp_directory_path() / fmt::format("qel-game-{}", seed());
    std::filesystem::create_directories(tempDir_);
    engine::PlayerPrefs::SetPath(tempDir_ / "prefs.json");
    engine::PlayerPrefs::Reset();
    engine::SetClock(&clock_);
    auto lines = logLines_;
    // The sink shares ownership of the vector and does not hold the fixture itself.
    engine::SetLogSink([lines](std::string_view line) { lines->emplace_back(line); });
    driver_ = std::make_unique<engine::TestDriver>(1080, 1920);
    engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
    RegisterAllScenes();
}

void GameSceneTest::TearDown() {
    driver_.reset();
    engine::SetLogSink({});
    engine::SetClock(nullptr);
    engine::PlayerPrefs::Reset();
    // With an error code, a failed deletion neither throws nor fails the test.
    std::error_code ignored;
    std::filesystem::remove_all(tempDir_, ignored);
}

void GameSceneTest::Enter(const GameSetup& setup) {
    setup_ = setup;
    ResetGameStatics(setup);
    driver_->LoadScene("Game01");
}

void GameSceneTest::ReEnter(bool newGame) {
    LnGameMain::isNewGame = newGame;
    driver_->LoadScene("Game01");
}

LnGameMain& GameSceneTest::Game() const {
    EXPECT_NE(Ln_GlMbr::LnGm, nullptr);
    return *Ln_GlMbr::LnGm;
}

std::string GameSceneTest::Prop(const std::string& name, const char* property) const {
    // An absent value turns into a text, so Active is false for it just as for an inactive object.
    return driver_->Property(name, property).value_or("<absent>");
}

bool GameSceneTest::Active(const std::string& name) const { return Prop(name, "active") == "true"; }

bool GameSceneTest::Press(const std::string& name) { return driver_->Press(name); }

// A failed ASSERT leaves only this helper. The calling test runs on, so it has to check the
// outcome itself where later steps depend on the tap.
void GameSceneTest::TapCell(int cell) { ASSERT_TRUE(Press(fmt::format("Cell{}", cell))) << "cell " << cell; }

void GameSceneTest::Lay(int orientation, int cell) {
    ASSERT_TRUE(Press(fmt::format("BtnDomino{}", orientation)));
    TapCell(cell);
    ASSERT_TRUE(Press("BtnOk"));
    // The computer answers in the next frame; the frame after shows the buttons again.
    if (Ln_GlMbr::isUseAI) driver_->RunFrames(2);
}

engine::Vec2 GameSceneTest::CellOnScreen(int cell) const {
    engine::GameObject* object = driver_->Find(fmt::format("Cell{}", cell));
    EXPECT_NE(object, nullptr);
    const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(object->transform.position());
    return {p.x, p.y};
}

// Rows and columns count from 0: with a side of 15, Cell(7, 7) is 7 × 15 + 7 = 112.
int GameSceneTest::Cell(int row, int col) const { return row * Ln_GlMbr::BoardSizeX + col; }

}  // namespace qel
