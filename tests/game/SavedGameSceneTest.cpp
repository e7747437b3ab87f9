// Saving when the play screen is left and restoring on the next entry, also across a
// restart of the program, and what a damaged saved game gives.
#include "tests/game/GameSceneFixture.h"

#include "engine/PlayerPrefs.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/SavedGameText.h"
#include "tests/support/ProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace qel {
namespace {

[[maybe_unused]] std::size_t ParseCount(const std::string& text) { return ParseSavedGame(text).records.size(); }

struct Cells {
    int rowX, colX, row0, col0;
    friend bool operator==(const Cells&, const Cells&) = default;
};

std::vector<Cells> BoardCells() {
    std::vector<Cells> out;
    for (const auto& d : Ln_Ai::curCells->DominoList()) out.push_back({d->RowX, d->ColX, d->Row0, d->Col0});
    return out;
}

void ExpectInStep() {
    ASSERT_TRUE(Ln_Ai::curCells);
    const auto& list = Ln_Ai::curCells->DominoList();
    ASSERT_EQ(static_cast<std::size_t>(QELUIDominos::LastNum), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(QELUIDominos::GetDominoByNum(static_cast<int>(i)), list[i]);
    EXPECT_EQ(QELUIDominos::isNextDominoX, list.size() % 2 == 0);
}

TEST_F(GameSceneTest, TheExampleSavedGameRestoresTwoDominoesInOrder) {
    engine::PlayerPrefs::SetString("GameList", "1,8,7,7,7,X, 2,8,8,9,8,O, ");
    Enter({.newGame = false});
    EXPECT_FALSE(LnGameMain::isNewGame);
    ASSERT_EQ(QELUIDominos::LastNum, 2);
    EXPECT_EQ(BoardCells(), (std::vector<Cells>{{7, 7, 7, 8}, {8, 8, 9, 8}}));
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep) << "the person moves after a restore";
    EXPECT_TRUE(Game().LAi.isUnDo);
    driver_->RunFrames(1);
    EXPECT_EQ(Prop("BtnUnDo", "interactable"), "true");
    EXPECT_EQ(Prop("TxtScore", "text"), "2");
    EXPECT_TRUE(driver_->Find("SelDomino"));
    ExpectInStep();
}

TEST_F(GameSceneTest, AnIncompleteLastRecordIsIgnored) {
    engine::PlayerPrefs::SetString("GameList", "1,8,7,7,7,X, 2,8,");
    Enter({.newGame = false});
    ASSERT_EQ(QELUIDominos::LastNum, 1);
    EXPECT_EQ(BoardCells(), (std::vector<Cells>{{7, 7, 7, 8}}));
    EXPECT_FALSE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep) << "even though the computer would be due";
    EXPECT_TRUE(LogLines().empty() || std::none_of(LogLines().begin(), LogLines().end(), [](const std::string& l) {
        return l.find("Saved game") != std::string::npos;
    }));
}

TEST_F(GameSceneTest, ContinueWithNothingSavedStartsANewGame) {
    Enter({.newGame = false});
    EXPECT_TRUE(LnGameMain::isNewGame);
    EXPECT_EQ(QELUIDominos::LastNum, 0);
}

struct DamagedCase {
    const char* name;
    const char* text;
    int restored;
};

class DamagedSavedGame : public GameSceneTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedSavedGame, KeepsTheDominoesBeforeTheDamageAndSaysSoOnce) {
    engine::PlayerPrefs::SetString("GameList", GetParam().text);
    Enter({.newGame = false});
    EXPECT_EQ(QELUIDominos::LastNum, GetParam().restored);
    ExpectInStep();
    const auto lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Saved game damaged") != std::string::npos; }),
              1);
    // The game goes on: the person can lay the next domino.
    Lay(1, 0);
    EXPECT_EQ(QELUIDominos::LastNum, GetParam().restored + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DamagedSavedGame,
    ::testing::Values(DamagedCase{"LetterInANumber", "1,8,7,7,7,X, 2,8,x,9,8,O, 3,2,2,2,3,X, ", 1},
                      DamagedCase{"EmptyNumber", "1,8,7,7,7,X, ,8,8,9,8,O, ", 1},
                      DamagedCase{"OffTheBoard", "1,8,7,7,7,X, 2,8,8,9,8,O, 3,14,15,3,3,X, 4,1,1,1,2,O, ", 2},
                      DamagedCase{"NegativeRow", "1,8,7,7,7,X, 2,4,4,-1,0,O, ", 1},
                      DamagedCase{"OnATakenCell", "1,8,7,7,7,X, 2,8,9,7,7,O, ", 1},
                      DamagedCase{"HalvesApart", "1,8,7,7,7,X, 2,1,5,1,1,O, ", 1},
                      DamagedCase{"FirstRecordBroken", "1,8;7,7,7,X, ", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSceneTest, LeavingSavesAndContinueRestoresWithThePersonToMove) {
    Enter();
    Lay(1, Cell(7, 7));
    Lay(3, Cell(2, 2));
    const auto before = BoardCells();
    ASSERT_EQ(before.size(), 4u);
    // A candidate on show when the scene ends is not part of the saved game.
    ASSERT_TRUE(Press("BtnDomino1"));
    TapCell(Cell(12, 2));
    ASSERT_EQ(QELUIDominos::LastNum, 5);

    ReEnter(false);
    EXPECT_EQ(BoardCells(), before);
    EXPECT_EQ(QELUIDominos::LastNum, 4);
    EXPECT_TRUE(QELUIDominos::isNextDominoX);
    EXPECT_FALSE(LnGameMain::isAIStep);
    ExpectInStep();
}

TEST_F(GameSceneTest, AFinishedGameIsNotSaved) {
    engine::PlayerPrefs::SetString("GameList", "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ");
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    ASSERT_TRUE(Ln_Ai::isGameOver);
    ReEnter(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList", "?"), "");
    EXPECT_EQ(QELUIDominos::LastNum, 0);
}

TEST_F(GameSceneTest, MenuButtonSavesTheGameText) {
    Enter({.useAI = false});
    Lay(1, Cell(7, 7));
    Lay(2, Cell(8, 8));
    ASSERT_TRUE(Press("BtnMMenu"));
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList"), "1,7,8,7,7,X, 2,9,8,8,8,O, ");
}

#ifdef QEL_PROGRAM
// The saved game a run of the program left in its preference file.
std::string SavedGameIn(const test::ProgramRun& run) {
    const auto prefs = run.StoredOptions();
    if (!prefs.is_object()) return "<none or damaged>";
    return prefs.value("GameList", "<none>");
}

TEST_F(GameSceneTest, ASavedGameSurvivesARestartOfTheProgram) {
    test::ProgramRun run(QEL_PROGRAM, "game-restart");
    // First run: the stored options are empty, so the computer plays X on a 15 board
    // and opens; the person answers in a corner and the computer replies.
    ASSERT_EQ(run.Run("first",
                         "frames 2\n"
                         "expect TxtScore text 1\n"
                         "press BtnDomino1\n"
                         "press Cell0\n"
                         "press BtnOk\n"
                         "frames 2\n"
                         "expect TxtScore text 3\n"
                         "quit\n",
                         "--scene Game01"),
              0)
        << run.output();
    const std::string saved = SavedGameIn(run);
    ASSERT_EQ(ParseCount(saved), 3u) << saved;

    // Second run: Continue is the default of a fresh start; the same three dominoes
    // come back and the person (O) is to move.
    ASSERT_EQ(run.Run("second",
                         "frames 2\n"
                         "expect TxtScore text 3\n"
                         "expect BtnXorO sprite Domino2O_01\n"
                         "expect BtnDomino1 active true\n"
                         "expect BtnOk active false\n"
                         "quit\n",
                         "--scene Game01"),
              0)
        << run.output();
    EXPECT_EQ(SavedGameIn(run), saved);
}
#endif

}  // namespace
}  // namespace qel
