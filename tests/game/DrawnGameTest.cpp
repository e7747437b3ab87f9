// A game in which no domino fits any more ends as a draw on the play screen: for two people
// at one device and against the computer, whichever side is left without a move, in the
// scene and in whole runs of the program that continue a saved full board.
#include "tests/game/GameSceneFixture.h"

#include "engine/PlayerPrefs.h"
#include "game/GameEndShow.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "session/SavedGameText.h"
#include "rules/QELCells.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/QelPlayerRecord.h"
#include "tests/support/FullBoard.h"
#include "tests/support/ProgramRun.h"

#include <fmt/format.h>

#include <fstream>

namespace qel {
namespace {

// The saved-game text of these dominoes, laid in this order by X and O in turn.
std::string SavedBoard(const std::vector<test::BoardDomino>& dominoes) {
    std::string text;
    int n = 0;
    for (const auto& d : dominoes) {
        ++n;
        text += FormatSavedDomino({n, d.oCol, d.xCol, d.oRow, d.xRow, n % 2 ? "X" : "O"});
    }
    return text;
}

// The fixture's first two dominoes of row 0: (0,0)-(0,1) and (0,2)-(0,3), X on the left.
// With either left out, orientation 2 on its left cell lays it again. Dominoes 0 and 3 are
// apart, so leaving out both leaves two separate pairs.
constexpr int kFirst = 0;
constexpr int kFourth = 3;

TEST(GameEndTextTest, ADrawAndAnEndWithoutAWinnerSayWhatTheyAreInEveryLanguage) {
    const int saved = Ln_GlMbr::language;
    const char* draws[] = {"Ничья: места нет", "Draw: no room left", "Remis: kein Platz mehr",
                           "Empate: no queda sitio", "Match nul : plus de place"};
    const char* overs[] = {"Игра окончена", "Game over", "Spiel beendet", "Partida terminada", "Partie terminée"};
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        // Whoever would have won by the other facts, a draw is a draw.
        for (const GameEndFacts facts : {GameEndFacts{.drawn = true}, GameEndFacts{.drawn = true, .isWinX = true, .vsComputer = true},
                                         GameEndFacts{.drawn = true, .playerIsX = true, .network = true}})
            EXPECT_EQ(GameEndText(facts), draws[language]) << language;
        EXPECT_EQ(GameEndText({.decided = false, .network = true}), overs[language]) << language;
    }
    Ln_GlMbr::language = saved;
}

class DrawnGameTest : public GameSceneTest {
protected:
    std::string Banner() const { return Game().EndShow.BannerShown() ? Game().EndShow.BannerText() : ""; }
    void ExpectDrawShown() {
        ASSERT_TRUE(Ln_Ai::isGameOver);
        EXPECT_TRUE(Ln_Ai::isGameDrawn);
        EXPECT_FALSE(Ln_Ai::isWinX || Ln_Ai::isWin0);
        EXPECT_EQ(Banner(), "Draw: no room left");
        for (int k = 1; k <= 4; ++k) EXPECT_FALSE(Active(fmt::format("BtnDomino{}", k))) << k;
        EXPECT_TRUE(Active("BtnNewGame"));
        EXPECT_FALSE(Active("EndLineObj")) << "no line to draw";
        EXPECT_EQ(Game().EndShow.GlowCount(), 0u);
    }
    static int Drawn(int level) { return QelPlayerRecord::Row(15, level).drawn; }
};

TEST_F(DrawnGameTest, TwoPeopleAtOneDeviceDrawWithTheLastDominoAndUndoGoesOn) {
    engine::PlayerPrefs::SetString("GameList", SavedBoard(test::FullBoardWithout(15, {kFirst})));
    Enter({.useAI = false, .newGame = false});
    ASSERT_FALSE(Ln_Ai::isGameOver) << "one pair is left";
    ASSERT_EQ(QELUIDominos::LastNum, 111);
    Lay(2, Cell(0, 0));
    driver_->RunFrames(1);
    ExpectDrawShown();
    for (int level = 0; level <= QelPlayerRecord::kNetwork; ++level) EXPECT_EQ(Drawn(level), 0) << "two people are not recorded";

    // Undo takes the last domino back and the game goes on, as after a win.
    ASSERT_TRUE(Press("BtnUnDo"));
    driver_->RunFrames(1);
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_FALSE(Ln_Ai::isGameDrawn);
    EXPECT_EQ(Banner(), "");
    EXPECT_FALSE(Active("BtnNewGame"));
    EXPECT_TRUE(Active("BtnDomino1"));
    EXPECT_EQ(QELUIDominos::LastNum, 111);
    Lay(2, Cell(0, 0));
    driver_->RunFrames(1);
    ExpectDrawShown();

    // The finished game is not kept: Continue starts a new one.
    ReEnter(false);
    EXPECT_EQ(engine::PlayerPrefs::GetString("GameList", "?"), "");
    EXPECT_EQ(QELUIDominos::LastNum, 0);
    EXPECT_FALSE(Ln_Ai::isGameOver);
}

TEST_F(DrawnGameTest, ASavedBoardWithoutRoomEndsAtOnceAndNewGameSwapsTheSides) {
    engine::PlayerPrefs::SetString("GameList", SavedBoard(test::FullBoardDominoes(15)));
    Enter({.newGame = false});
    driver_->RunFrames(1);
    ExpectDrawShown();
    EXPECT_EQ(Drawn(QelPlayerRecord::kNormal), 1);
    driver_->RunFrames(40);   // New game arms after its pause
    const bool computerWasX = Ln_GlMbr::isAI_X;
    ASSERT_TRUE(Press("BtnNewGame"));
    driver_->RunFrames(2);
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_NE(Ln_GlMbr::isAI_X, computerWasX) << "the sides swap after a draw as after a win";
    EXPECT_LE(QELUIDominos::LastNum, 1);
}

// The person lays the last domino and the computer has no move, or the computer lays the
// last one and the person has none: a draw either way, counted once.
struct ComputerDraw {
    const char* name;
    std::vector<int> leftOut;
    bool aiPlaysX;
};

class ComputerDrawTest : public DrawnGameTest, public ::testing::WithParamInterface<ComputerDraw> {};

TEST_P(ComputerDrawTest, EitherSideWithoutAMoveDrawsAndCountsOnce) {
    engine::PlayerPrefs::SetString("GameList", SavedBoard(test::FullBoardWithout(15, GetParam().leftOut)));
    Enter({.aiPlaysX = GetParam().aiPlaysX, .newGame = false});
    ASSERT_FALSE(Ln_Ai::isGameOver);
    Lay(2, Cell(0, 0));
    driver_->RunFrames(2);
    ExpectDrawShown();
    EXPECT_EQ(QELUIDominos::LastNum, 112);
    EXPECT_EQ(Drawn(QelPlayerRecord::kNormal), 1);
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kNormal).won + QelPlayerRecord::Row(15, QelPlayerRecord::kNormal).lost, 0);
    EXPECT_EQ(QelPlayerRecord::Streak(), 0);
    driver_->RunFrames(5);
    EXPECT_EQ(Drawn(QelPlayerRecord::kNormal), 1) << "once";
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ComputerDrawTest,
    // O (the person) to move with one pair left: the computer, X, has no move after it.
    // X (the person) to move with two pairs left: the computer takes the other one.
    ::testing::Values(ComputerDraw{"TheComputerHasNoMove", {kFirst}, true},
                      ComputerDraw{"ThePersonHasNoMove", {kFirst, kFourth}, false}),
    [](const ::testing::TestParamInfo<ComputerDraw>& info) { return std::string(info.param.name); });

#ifdef QEL_PROGRAM
// The preference file of a player who left a game with one pair (or none) to go.
void WriteStore(const test::ProgramRun& run, const std::string& savedGame, bool useAI, bool aiPlaysX) {
    std::filesystem::create_directories(run.home() / "data" / "qel");
    nlohmann::json prefs = {{"GameList", savedGame}, {"isUseAI", useAI ? 1 : 0}, {"isAI_X", aiPlaysX ? 1 : 0},
                            {"BoardSize", 225}};
    std::ofstream(run.home() / "data" / "qel" / "prefs.json") << prefs.dump();
}

const char* kDrawShown =
    "wait BtnNewGame active true 30\n"
    "expect TxtBanner text Draw: no room left\n"
    "expect BtnDomino1 active false\nexpect BtnDomino2 active false\n"
    "expect BtnDomino3 active false\nexpect BtnDomino4 active false\n"
    "expect EndLineObj active false\n"
    "expect TxtScore text 112\n";

TEST(DrawnGameProgram, ASavedBoardContinuedOnOneDeviceEndsInADraw) {
    test::ProgramRun run(QEL_PROGRAM, "draw-one-device");
    WriteStore(run, SavedBoard(test::FullBoardWithout(15, {kFirst})), false, false);
    ASSERT_EQ(run.Run("last-pair",
                      "frames 2\nexpect TxtScore text 111\nexpect BtnNewGame active false\n"
                      "press BtnDomino2\npress Cell0\npress BtnOk\nframes 2\n" +
                          std::string(kDrawShown) + "quit\n",
                      "--scene Game01"),
              0)
        << run.output();
    EXPECT_EQ(run.StoredOptions().value("GameList", "?"), "") << "the finished game is not continued";

    // A board saved without room at all (as an older version could keep it) ends at once.
    WriteStore(run, SavedBoard(test::FullBoardDominoes(15)), false, false);
    ASSERT_EQ(run.Run("no-room", "frames 2\n" + std::string(kDrawShown) + "quit\n", "--scene Game01"), 0) << run.output();
    EXPECT_EQ(run.StoredOptions().value("GameList", "?"), "");
}

TEST(DrawnGameProgram, ASavedBoardContinuedAgainstTheComputerEndsInADrawAndCounts) {
    test::ProgramRun run(QEL_PROGRAM, "draw-computer");
    const std::string drawnKey = QelPlayerRecord::CounterKey(15, QelPlayerRecord::kNormal, QelOutcome::Drawn);
    // The person (O) lays the last domino; the computer (X) has no move.
    WriteStore(run, SavedBoard(test::FullBoardWithout(15, {kFirst})), true, true);
    ASSERT_EQ(run.Run("person-last", "frames 2\npress BtnDomino2\npress Cell0\npress BtnOk\nframes 2\n" +
                                         std::string(kDrawShown) + "quit\n",
                      "--scene Game01"),
              0)
        << run.output();
    EXPECT_EQ(run.StoredOptions().value(drawnKey, 0), 1) << run.StoredOptions().dump();

    // The person (X) lays one of two pairs; the computer (O) lays the other and the person
    // has no move.
    nlohmann::json prefs = run.StoredOptions();
    prefs["GameList"] = SavedBoard(test::FullBoardWithout(15, {kFirst, kFourth}));
    prefs["isAI_X"] = 0;
    std::ofstream(run.home() / "data" / "qel" / "prefs.json") << prefs.dump();
    ASSERT_EQ(run.Run("computer-last", "frames 2\nexpect TxtScore text 110\npress BtnDomino2\npress Cell0\npress BtnOk\n" +
                                           std::string(kDrawShown) + "quit\n",
                      "--scene Game01"),
              0)
        << run.output();
    EXPECT_EQ(run.StoredOptions().value(drawnKey, 0), 2);
    EXPECT_EQ(run.StoredOptions().value("GameList", "?"), "");
}
#endif

}  // namespace
}  // namespace qel
