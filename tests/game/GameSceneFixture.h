#pragma once
// Drives the real play screen headless: fresh shared state, a private preference file,
// a manual clock, and helpers that tap cells and buttons by name.
#include "engine/Clock.h"
#include "engine/TestDriver.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qel {

class LnGameMain;

struct GameSetup {
    int boardSide = 15;
    bool useAI = true;
    bool aiPlaysX = false;   // the person plays X and moves first
    bool newGame = true;
    int look = 1;
    int theme = 1;
};

// Puts every static the play screen reads back to a known start.
void ResetGameStatics(const GameSetup& setup);

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads "Game01" with the given set-up (statics are reset first).
    void Enter(const GameSetup& setup = {});
    // Loads "Game01" again without touching the statics, as a menu's Continue does.
    void ReEnter(bool newGame);

    LnGameMain& Game() const;
    bool Active(const std::string& name) const;
    std::string Prop(const std::string& name, const char* property) const;
    bool Press(const std::string& name);
    void TapCell(int cell);
    // Orientation k, a tap on cell, OK; against the computer also the frame of its answer.
    void Lay(int orientation, int cell);
    engine::Vec2 CellOnScreen(int cell) const;
    int Cell(int row, int col) const;
    std::vector<std::string> LogLines() const { return *logLines_; }

    std::filesystem::path tempDir_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::TestDriver> driver_;
    std::shared_ptr<std::vector<std::string>> logLines_ = std::make_shared<std::vector<std::string>>();
    GameSetup setup_;
};

}  // namespace qel
