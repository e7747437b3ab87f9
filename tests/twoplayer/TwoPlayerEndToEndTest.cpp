// The whole two-player road in the real program, as a player would take it: the start
// menu, the LAN menu, a game started from it, Back, and a second run of the program on
// the same preference file. Each run is a separate `qel --headless --script` process with
// HOME and XDG_DATA_HOME in a private folder.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {


// GoogleTest builds a new fixture object for each TEST_F, so no test inherits another's run_.
// Inside one test the same run_ serves each Run call, and that lets a later script meet the
// preferences an earlier one left behind.
class TwoPlayerEndToEnd : public ::testing::Test {
protected:
    qel::test::ProgramRun run_{QEL_BINARY, "match-e2e"};
};

TEST_F(TwoPlayerEndToEnd, ChoicesLeadToAGameWithoutMovesAndSurviveARestart) {
    // An option shows that it is chosen by being no longer interactable, so the checks on the
    // buttons read the menu's state. They are made before the game starts and again after Back, to
    // show that the game leaves the choices alone.
    const std::string firstRun = R"(frames 3
expect-scene StartMenu
press BtnNetPlaer
frames 3
expect-scene NetPlayer
press BtnBoard25
press BtnMatchTime005
press BtnO
expect BtnBoard25 interactable false
expect BtnMatchTime005 interactable false
expect BtnO interactable false
press BtnNewGame
frames 5
expect-scene Game01
# A 25 x 25 board: its last cell is number 624.
expect Cell624 active true
# No connection, so no move: no orientation buttons, no undo, no turn indicator.
expect BtnDomino1 active false
expect BtnDomino2 active false
expect BtnDomino3 active false
expect BtnDomino4 active false
expect BtnUnDo active false
expect BtnXorO active false
frames 30
expect BtnDomino1 active false
press BtnBack
frames 3
expect-scene NetPlayer
expect BtnBoard25 interactable false
expect BtnBoard15 interactable true
expect BtnMatchTime005 interactable false
expect BtnO interactable false
expect BtnX_O interactable true
quit
)";
    ASSERT_EQ(run_.Run("first", firstRun), 0) << run_.output();

    // The file is read after the process has ended. The type check must stop the test, because
    // value() throws on JSON that is not an object. The default of -1 is none of the expected
    // values, so a missing key fails the comparison.
    const auto stored = run_.StoredOptions();
    ASSERT_TRUE(stored.is_object()) << "no preference file was written";
    // The board is stored as its cell count, 25 × 25 = 625, and the time in seconds, 5 × 60 = 300.
    EXPECT_EQ(stored.value("BoardSize", -1), 625) << stored.dump();
    EXPECT_EQ(stored.value("matchTime", -1), 300) << stored.dump();
    EXPECT_EQ(stored.value("isUsematchTime", -1), 1) << stored.dump();
    EXPECT_EQ(stored.value("isAI_X_2", -1), 1) << stored.dump();   // this player plays O
    EXPECT_EQ(stored.value("isAuto_X_O_2", -1), 0) << stored.dump();  // no alternation

    // This script presses no option, so the buttons it finds chosen can get that state only from
    // the stored preferences.
    const std::string secondRun = R"(frames 3
expect-scene StartMenu
press BtnNetPlaer
frames 3
expect-scene NetPlayer
expect BtnBoard25 interactable false
expect BtnBoard15 interactable true
expect BtnMatchTime005 interactable false
expect BtnMatchTime045 interactable true
expect BtnO interactable false
expect BtnX interactable true
expect BtnX_O interactable true
quit
)";
    EXPECT_EQ(run_.Run("second", secondRun), 0) << run_.output();
}

// X stones at (5, 3) … (5, 6) with O below them; X to move. The person plays X.
constexpr const char* kFourInARowStore = R"({"GameList": "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ",
  "isAI_X": 0, "isAI_X_1": 0, "isUseAI_1": 1, "BoardSize_1": 225})";

TEST_F(TwoPlayerEndToEnd, AOnePlayerGameSurvivesALanVisitAndItsSidesStillSwap) {
    // An ofstream does not create folders, so the folder has to exist first. The unnamed stream on
    // the next line closes at the end of its statement, and the seeded file is complete before the
    // program starts.
    std::filesystem::create_directories(run_.home() / "data" / "qel");
    std::ofstream(run_.home() / "data" / "qel" / "prefs.json") << kFourInARowStore;
    // The seeded list holds four moves, hence the score of 4 both before and after the LAN visit.
    // Cells are numbered row by row: on the 15 × 15 board Cell82 is 5 × 15 + 7, row 5 and column
    // 7, next to the X at (5, 6). After New game the score of 1 is the computer's opening move.
    const std::string script = R"(frames 3
press BtnOnePlaer
frames 3
press BtnContGame
frames 3
expect-scene Game01
expect TxtScore text 4
press BtnBack
frames 3
press BtnMainMenu
frames 3
press BtnNetPlaer
frames 3
expect-scene NetPlayer
press BtnX
press BtnNewGame
frames 5
expect-scene Game01
expect BtnMMenu active false
frames 5
press BtnBack
frames 3
expect-scene NetPlayer
press BtnMainMenu
frames 3
press BtnOnePlaer
frames 3
press BtnContGame
frames 3
expect-scene Game01
# The unfinished game against the computer is still there.
expect TxtScore text 4
expect BtnMMenu active true
# The person (X) completes five in row 5 and wins.
press BtnDomino3
press Cell82
press BtnOk
frames 3
expect BtnNewGame active true
# New game can be pressed half a second after the end.
frames 30
press BtnNewGame
frames 3
# The sides swap: the computer now plays X and opens.
expect TxtScore text 1
quit
)";
    ASSERT_EQ(run_.Run("visit", script), 0) << run_.output();
    const auto stored = run_.StoredOptions();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("isAuto_X_O_2", -1), 0) << stored.dump();
    // The seeded store has no such key, so finding it here would mean that the LAN choice had
    // spilled over into the key without the suffix.
    EXPECT_FALSE(stored.contains("isAuto_X_O")) << stored.dump();

    // The LAN menu still shows its own choice after a restart.
    const std::string again = R"(frames 3
press BtnNetPlaer
frames 3
expect-scene NetPlayer
expect BtnX interactable false
expect BtnX_O interactable true
quit
)";
    EXPECT_EQ(run_.Run("again", again), 0) << run_.output();
}

TEST_F(TwoPlayerEndToEnd, TheOnlineMenuLeadsToTheGameAndBack) {
    // On 15 × 15 cells the last one is 15 × 15 - 1 = 224. The same press of BtnBoard15 gives the
    // stored 225 checked below.
    const std::string script = R"(frames 3
press BtnInternetPlaer
frames 3
expect-scene MatchPlayer
expect FieldMatchName active true
expect CanvasMatchsList active false
press BtnBoard15
press BtnX
press BtnNewGame
frames 5
expect-scene Game01
expect Cell224 active true
expect BtnDomino1 active false
expect BtnUnDo active false
press BtnBack
frames 3
expect-scene MatchPlayer
expect BtnBoard15 interactable false
expect BtnX interactable false
press BtnMainMenu
frames 3
expect-scene StartMenu
quit
)";
    EXPECT_EQ(run_.Run("online", script), 0) << run_.output();
    const auto stored = run_.StoredOptions();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("BoardSize", -1), 225);
    EXPECT_EQ(stored.value("isAI_X", -1), 0);   // this player plays X
}

}  // namespace
