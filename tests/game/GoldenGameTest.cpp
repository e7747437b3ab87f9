// Whole games against the computer through the real play screen, with undo, leaving the
// board and a restart from the preference file on disk, whose saved-game text at every
// step must be byte for byte what the fixture recorded. The person's moves are the
// hint's, and the computer's generator starts from a fixed seed, so a game repeats
// exactly; any change in how moves are laid, undone, saved or restored shows as a
// difference in the text.
//
// QEL_RECORD_GOLDEN=1 writes the fixtures anew (only after a change meant to alter them).
#include "tests/game/GameSceneFixture.h"

#include "ai/QELAI.h"
#include "engine/PlayerPrefs.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/QelPlayerRecord.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qel {
namespace {

struct GoldenCase {
    const char* name;
    GameSetup setup;
    int strength;
    std::uint32_t seed;
};

class GoldenGame : public GameSceneTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    // The person lays the domino the hint shows.
    void LayHinted() {
        ASSERT_TRUE(Press("BtnHint"));
        ASSERT_GE(Game().iSelCell, 0) << "the hint found no domino";
        ASSERT_TRUE(Press("BtnOk"));
        driver_->RunFrames(2);
    }

    // The preference file as it is on disk, keys sorted, one per line.
    std::string StoreOnDisk() const {
        std::ifstream in(tempDir_ / "prefs.json");
        const auto json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object()) return "<no store on disk>\n";
        std::string out;
        for (const auto& [key, value] : json.items()) out += fmt::format("  {} = {}\n", key, value.dump());
        return out;
    }

    // Saves as a pause of the application does and notes the text written.
    void Note(const std::string& step) {
        Game().OnApplicationPause(true);
        NoteSaved(step);
    }
    // Notes the text the last save wrote.
    void NoteSaved(const std::string& step) {
        transcript_ += fmt::format("{}: dominoes {}, GameList \"{}\"\n", step, QELUIDominos::LastNum,
                                   engine::PlayerPrefs::GetString("GameList", "<none>"));
    }

    // Leaves the board (which saves) and notes what the file on disk holds.
    void LeaveAndNote(const std::string& step) {
        driver_->LoadScene("Help01");
        transcript_ += fmt::format("{}: store on disk\n{}", step, StoreOnDisk());
    }

    std::string transcript_;
};

TEST_P(GoldenGame, SavedTextsMatchTheRecordedOnes) {
    const GoldenCase& c = GetParam();
    QELAI::SeedRandom(c.seed);
    Enter(c.setup);
    QelPlayerRecord::SetStrength(c.strength);
    ReEnter(true);   // the strength takes effect with the new game
    driver_->RunFrames(2);
    Note("start");

    for (int i = 0; i < 3; ++i) LayHinted();
    Note("three moves");
    ASSERT_TRUE(Press("BtnUnDo"));
    Note("undo");
    LayHinted();
    Note("move after undo");
    ASSERT_TRUE(Press("BtnMMenu"));
    NoteSaved("settings menu");

    ReEnter(false);
    Note("continue");
    LayHinted();
    LeaveAndNote("left the board");

    // A new run of the program: nothing in memory, the options and the game from disk.
    engine::PlayerPrefs::Reset();
    GameSetup restart = c.setup;
    restart.newGame = false;
    ResetGameStatics(restart);
    driver_->LoadScene("Game01");
    Note("restart");

    int moves = 0;
    while (!Ln_Ai::isGameOver && moves < 400) {
        LayHinted();
        if (HasFatalFailure()) return;
        ++moves;
        if (moves % 10 == 0) Note(fmt::format("move {}", moves));
    }
    ASSERT_TRUE(Ln_Ai::isGameOver) << "the game should end";
    transcript_ += fmt::format("over: X won {}, O won {}, dominoes {}\n", Ln_Ai::isWinX, Ln_Ai::isWin0,
                               QELUIDominos::LastNum);
    LeaveAndNote("left the finished game");

    const auto fixture = std::filesystem::path(QEL_SOURCE_DIR) / "tests/game/golden" / fmt::format("{}.txt", c.name);
    if (std::getenv("QEL_RECORD_GOLDEN")) {
        std::ofstream(fixture, std::ios::binary) << transcript_;
        GTEST_SKIP() << "recorded " << fixture;
    }
    std::ifstream in(fixture, std::ios::binary);
    ASSERT_TRUE(in) << "no fixture " << fixture;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(transcript_, expected.str()) << "the stored data differ from " << fixture
                                           << "; record it again (QEL_RECORD_GOLDEN=1) only when that is meant";
}

INSTANTIATE_TEST_SUITE_P(
    Games, GoldenGame,
    ::testing::Values(GoldenCase{"person-x-normal-15", {.boardSide = 15, .aiPlaysX = false}, 1, 20260101},
                      GoldenCase{"computer-x-easy-25", {.boardSide = 25, .aiPlaysX = true}, 0, 7}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-') ch = '_';
        return name;
    });

}  // namespace
}  // namespace qel
