// What the play screen adds around the turn flow: the banner that says who
// won (and which side the player has after a swap), the glow on the winning line, the
// pause before New game, the statistics each end adds to, the hint, and the strong
// opponent thinking on its worker thread while the frames go on.
#include "tests/game/GameSceneFixture.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "ai/QELAI.h"
#include "ai/QELHardAI.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/UI.h"
#include "game/GameEndShow.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/QelPlayerRecord.h"

namespace qel {
namespace {

// X stones at (5, 3) … (5, 6) with O below them at (4, 3) … (4, 6); X to move.
constexpr const char* kFourInARow = "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ";

TEST(GameEndTextTest, SaysWhoWonInThePlayersTerms) {
    const struct {
        GameEndFacts facts;
        const char* english;
        const char* russian;
    } table[] = {
        {{.isWinX = true, .vsComputer = true, .playerIsX = true}, "You win", "Вы победили!"},
        {{.isWinX = false, .vsComputer = true, .playerIsX = true}, "The computer wins", "Компьютер победил"},
        {{.isWinX = true, .vsComputer = true, .playerIsX = false}, "The computer wins", "Компьютер победил"},
        {{.isWinX = true}, "X wins", "Победили X"},
        {{.isWinX = false}, "O wins", "Победили O"},
        {{.overTime = true, .isWinX = false, .playerIsX = true, .network = true}, "Time is up: O wins",
         "Время вышло: победили O"},
        {{.overTime = true, .isWinX = true, .vsComputer = true}, "Time is up: X wins", "Время вышло: победили X"},
        {{.isWinX = false, .playerIsX = false, .network = true}, "You win", "Вы победили!"},
        {{.isWinX = true, .playerIsX = false, .network = true}, "X wins", "Победили X"},
        // Won because the other side stayed away: the reason on both screens, the winner's too.
        {{.abandoned = true, .isWinX = true, .playerIsX = false, .network = true}, "Away too long: X wins",
         "Не вернулся: победа X"},
        {{.abandoned = true, .isWinX = true, .playerIsX = true, .network = true}, "Away too long: X wins",
         "Не вернулся: победа X"},
    };
    const int saved = Ln_GlMbr::language;
    for (const auto& row : table) {
        Ln_GlMbr::language = 1;
        EXPECT_EQ(GameEndText(row.facts), row.english);
        Ln_GlMbr::language = 0;
        EXPECT_EQ(GameEndText(row.facts), row.russian);
    }
    Ln_GlMbr::language = 1;
    EXPECT_EQ(SidesText(false), "You play O now");
    Ln_GlMbr::language = 0;
    EXPECT_EQ(SidesText(true), "Теперь вы играете за X");
    for (int language = 0; language < 5; ++language) {
        Ln_GlMbr::language = language;
        EXPECT_NE(GameEndText({.isWinX = true}).find('X'), std::string::npos) << language;
        EXPECT_EQ(GameEndText({.isWinX = true}).find("{}"), std::string::npos) << language;
    }
    Ln_GlMbr::language = saved;
}

TEST(GameEndTextTest, TheLineCellsRunFromEndToStartOnEveryAxis) {
    const struct {
        QELLine line;
        std::vector<std::pair<int, int>> cells;
    } table[] = {   // QELLine(type, row start, row end, column start, column end)
        {{QelDominoType::X, 5, 5, 7, 3}, {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}}},
        {{QelDominoType::O, 8, 4, 2, 2}, {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}},
        {{QelDominoType::X, 7, 3, 7, 3}, {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
        {{QelDominoType::X, 7, 3, 3, 7}, {{3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}}},
    };
    for (const auto& row : table) EXPECT_EQ(LineCells(row.line), row.cells);
}

class GameEndTest : public GameSceneTest {
protected:
    std::string Banner() const { return Game().EndShow.BannerShown() ? Game().EndShow.BannerText() : ""; }
    bool NewGameInteractable() const { return Prop("BtnNewGame", "interactable") == "true"; }
    // Frames until the computer's worker answers, with a generous wall-clock bound.
    void WaitForTheComputer() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        driver_->RunFrames(1);
        while (Game().IsComputerThinking() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            driver_->RunFrames(1);
        }
        driver_->RunFrames(1);
    }
};

TEST_F(GameEndTest, AWinShowsTheBannerTheGlowAndHoldsNewGameBackHalfASecond) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    EXPECT_EQ(Banner(), "") << "no banner during a game";
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    ASSERT_TRUE(Ln_Ai::isGameOver);
    EXPECT_EQ(Banner(), "You win");
    EXPECT_EQ(Game().EndShow.GlowCount(), 5u) << "a glow under each of the five";
    EXPECT_TRUE(Active("EndLineObj")) << "the winning line stays";
    EXPECT_TRUE(Active("BtnNewGame"));
    EXPECT_FALSE(NewGameInteractable()) << "a second tap meant for OK must not start a new game";
    ASSERT_TRUE(Press("BtnNewGame"));
    EXPECT_TRUE(Ln_Ai::isGameOver) << "the finished board is still there";
    driver_->RunFrames(30);
    EXPECT_TRUE(NewGameInteractable());
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kNormal).won, 1);
    EXPECT_EQ(QelPlayerRecord::Streak(), 1);

    // New game swaps the sides, and the banner says so; it goes away by itself.
    ASSERT_TRUE(Press("BtnNewGame"));
    driver_->RunFrames(1);
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_EQ(Banner(), "You play O now");
    EXPECT_EQ(Game().EndShow.GlowCount(), 0u);
    driver_->RunFrames(200);
    EXPECT_EQ(Banner(), "");
}

// A line along the top row, and one lower down: the banner covers none of the line's cells
// nor any cell of the two top rows.
TEST_F(GameEndTest, TheBannerLeavesTheWinningLineAndTheTopRowsInSight) {
    const auto bannerRect = [this] { return driver_->Find("Banner")->GetComponent<engine::RectTransform>()->ScreenRect(); };
    const struct {
        const char* saved;
        int row, orientation;
    } lines[] = {
        // Four X in the top row (14), O under them; X lays its fifth at (14, 7), O beside it.
        {"1,3,3,13,14,X, 2,4,4,13,14,O, 3,5,5,13,14,X, 4,6,6,13,14,O, ", 14, 2},
        {kFourInARow, 5, 3},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.saved);
        Enter();
        // (Loaded in place: leaving a scene saves its own game over the stored one.)
        engine::PlayerPrefs::SetString("GameList", line.saved);
        ASSERT_FALSE(Game().LAi.LoadGame());
        driver_->RunFrames(1);
        Lay(line.orientation, Cell(line.row, 7));
        driver_->RunFrames(1);
        ASSERT_EQ(Banner(), "You win");
        const engine::Rect banner = bannerRect();
        const float pitch = CellOnScreen(Cell(0, 1)).x - CellOnScreen(Cell(0, 0)).x;
        const auto covered = [&](int row, int col) {
            const engine::Vec2 c = CellOnScreen(Cell(row, col));
            return c.x + pitch / 2 > banner.x && c.x - pitch / 2 < banner.x + banner.width &&
                   c.y + pitch / 2 > banner.y && c.y - pitch / 2 < banner.y + banner.height;
        };
        for (int col = 3; col <= 7; ++col) EXPECT_FALSE(covered(line.row, col)) << "line stone (" << line.row << ", " << col << ")";
        for (int row : {14, 13})
            for (int col = 0; col < 15; ++col) EXPECT_FALSE(covered(row, col)) << "top row cell (" << row << ", " << col << ")";
    }
}

// The tap meant for an orientation button, or a second tap on OK, may land where New game
// appears: a press that began before New game armed does nothing even when it is let go
// after, and a fresh press afterwards starts the game.
TEST_F(GameEndTest, APressBegunBeforeNewGameArmedDoesNotStartANewGame) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    ASSERT_TRUE(Ln_Ai::isGameOver);
    ASSERT_FALSE(NewGameInteractable());
    const int laid = QELUIDominos::LastNum;
    const engine::Rect r = driver_->Find("BtnNewGame")->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
    driver_->TouchDown(0, middle);
    driver_->RunFrames(45);   // past the arming pause, the finger still down
    ASSERT_TRUE(NewGameInteractable());
    driver_->TouchUp(0, middle);
    driver_->RunFrames(2);
    EXPECT_TRUE(Ln_Ai::isGameOver) << "the finished board is still there";
    EXPECT_EQ(QELUIDominos::LastNum, laid);
    driver_->Tap(middle);
    driver_->RunFrames(2);
    EXPECT_FALSE(Ln_Ai::isGameOver) << "a press begun after arming starts the next game";
}

TEST_F(GameEndTest, UndoAfterTheEndTakesTheBannerAwayAndTheWinCountsOnce) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    ASSERT_EQ(Banner(), "You win");
    ASSERT_TRUE(Press("BtnUnDo"));
    EXPECT_EQ(Banner(), "");
    EXPECT_EQ(Game().EndShow.GlowCount(), 0u);
    driver_->RunFrames(2);
    // The computer moved again after the undo; the person wins once more where it can.
    if (Ln_Ai::curCells->GetCellValue(5, 7) == QelDominoType::Empty && Ln_Ai::curCells->GetCellValue(6, 7) == QelDominoType::Empty) {
        Lay(3, Cell(5, 7));
        driver_->RunFrames(1);
    }
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kNormal).won, 1) << "one game, one result";
}

TEST_F(GameEndTest, TheHardComputerThinksOffTheFrameLoopAndItsWinCountsAsALoss) {
    QelPlayerRecord::SetStrength(QelPlayerRecord::kHard);
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    // The person lays far away; the computer (O) completes its four in row 4.
    Lay(1, Cell(12, 12));
    WaitForTheComputer();
    ASSERT_TRUE(Ln_Ai::isGameOver);
    EXPECT_TRUE(Ln_Ai::isWin0);
    EXPECT_EQ(Banner(), "The computer wins");
    EXPECT_EQ(Game().EndShow.GlowCount(), 5u);
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kHard).lost, 1);
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kNormal).lost, 0);
    EXPECT_EQ(QelPlayerRecord::Streak(), -1);
}

TEST_F(GameEndTest, WhileTheHardComputerThinksTheIndicatorBreathesAndNothingWaits) {
    Enter({.boardSide = 25});
    // A search made slow on purpose (deep, many nodes), so that it is surely still running
    // when the frame that asked for it is over.
    SearchLimits slow;
    slow.maxDepth = 12;
    slow.maxNodes = 50'000'000;
    slow.budget = std::chrono::milliseconds(1500);
    slow.rootWidth = 40;
    slow.innerWidth = 30;
    Ln_Ai::curAI = std::make_shared<QELHardAI>(Ln_GlMbr::isAI_X, Ln_Ai::curCells, slow);
    Lay(1, Cell(12, 12));
    ASSERT_TRUE(Game().IsComputerThinking()) << "the frame that asked has returned without the answer";
    bool breathed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (QELUIDominos::LastNum < 2 && std::chrono::steady_clock::now() < deadline) {
        driver_->RunFrames(1);
        if (Game().IsComputerThinking()) {
            EXPECT_FALSE(Active("BtnDomino1")) << "the person waits for the computer";
            breathed |= Game().BtnXorO->color.a < 255;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(QELUIDominos::LastNum, 2) << "the computer answered";
    EXPECT_TRUE(breathed) << "the turn indicator shows the thinking";
    driver_->RunFrames(2);
    EXPECT_EQ(Game().BtnXorO->color.a, 255) << "the indicator is steady again";
    EXPECT_TRUE(Active("BtnDomino1"));
}

TEST_F(GameEndTest, UndoWhileTheComputerThinksForgetsItsAnswer) {
    QelPlayerRecord::SetStrength(QelPlayerRecord::kHard);
    Enter({.boardSide = 25});
    Lay(1, Cell(12, 12));
    WaitForTheComputer();
    Lay(1, Cell(3, 3));
    WaitForTheComputer();
    ASSERT_EQ(QELUIDominos::LastNum, 4);
    Lay(1, Cell(20, 20));   // the computer starts thinking
    ASSERT_TRUE(Press("BtnUnDo"));
    WaitForTheComputer();
    // Whatever the old search found, the registry and the board agree.
    ASSERT_EQ(static_cast<std::size_t>(QELUIDominos::LastNum), Ln_Ai::curCells->DominoList().size());
    EXPECT_EQ(QELUIDominos::LastNum % 2, 0);
}

TEST_F(GameEndTest, ATimeOutShowsTimeIsUpAndCountsForTheNetworkRow) {
    Enter({.useAI = false});
    Lay(1, Cell(2, 2));
    // The match clock of a network game ran out for X, the side of this device.
    Ln_GlMbr::isUseNet = true;
    Ln_GlMbr::isAI_X = false;
    Ln_Ai::isWinX = Ln_GlMbr::isAI_X;
    Ln_Ai::isWin0 = !Ln_GlMbr::isAI_X;
    Ln_Ai::isGameOver = true;
    Ln_Ai::isGameOverTime = true;
    driver_->RunFrames(1);
    EXPECT_EQ(Banner(), "Time is up: O wins");
    EXPECT_EQ(Game().EndShow.GlowCount(), 0u) << "no line, no glow";
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kNetwork).lost, 1);
    Ln_GlMbr::isUseNet = false;
}

TEST_F(GameEndTest, TwoPeopleAtOneDeviceAreNotRecorded) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.useAI = false, .newGame = false});
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    EXPECT_EQ(Banner(), "X wins");
    for (int level = 0; level <= QelPlayerRecord::kNetwork; ++level) {
        const QelStatsRow row = QelPlayerRecord::Row(15, level);
        EXPECT_EQ(row.won + row.lost + row.drawn, 0) << level;
    }
}

// ---- Hint -----------------------------------------------------------------------------

using HintTest = GameEndTest;

// The candidate on show: its own-kind cells as (row, col) pairs, X half first.
std::pair<std::pair<int, int>, std::pair<int, int>> Halves(const QELDomino& d) {
    return {{d.RowX, d.ColX}, {d.Row0, d.Col0}};
}

TEST_F(HintTest, ShowsTheUsualComputersChoiceAsACandidateOnFixedPositions) {
    for (const unsigned seed : {3u, 11u, 29u}) {
        engine::PlayerPrefs::SetString("GameList", kFourInARow);
        Enter({.newGame = false});
        Lay(1, Cell(10, 2 + static_cast<int>(seed % 5)));   // one more exchange makes each position different
        ASSERT_FALSE(LnGameMain::isAIStep);
        QELAI::SeedRandom(seed);
        QELAI adviser(true, Ln_Ai::curCells);
        const auto expected = adviser.SelectBestCell(QelDominoType::X);
        QELAI::SeedRandom(seed);
        ASSERT_TRUE(Press("BtnHint"));
        ASSERT_GE(Game().iSelCell, 0) << "a candidate is on show";
        const auto shown = QELUIDominos::GetLastDomino();
        EXPECT_EQ(Halves(*shown), Halves(*expected)) << "seed " << seed;
        EXPECT_TRUE(Ln_Ai::curCells->IsSetDomino(shown)) << "a legal place";
        EXPECT_TRUE(Active("BtnOk"));
        EXPECT_TRUE(Active("BtnCancel"));
        // OK lays it like any candidate.
        const int before = static_cast<int>(Ln_Ai::curCells->DominoList().size());
        ASSERT_TRUE(Press("BtnOk"));
        EXPECT_EQ(static_cast<int>(Ln_Ai::curCells->DominoList().size()), before + 1);
        EXPECT_EQ(Ln_Ai::curCells->DominoList().back(), shown);
    }
}

TEST_F(HintTest, TheHKeyGivesTheHintAndCancelTakesItBack) {
    Enter();
    Lay(1, Cell(7, 7));
    const int laid = QELUIDominos::LastNum;
    ASSERT_TRUE(driver_->Key("h"));
    ASSERT_GE(Game().iSelCell, 0);
    EXPECT_EQ(QELUIDominos::LastNum, laid + 1);
    ASSERT_TRUE(Press("BtnCancel"));
    EXPECT_EQ(QELUIDominos::LastNum, laid);
    EXPECT_EQ(Game().iSelCell, -1);
}

TEST_F(HintTest, NoHintInNetworkGamesNorAfterTheEnd) {
    engine::PlayerPrefs::SetString("GameList", kFourInARow);
    Enter({.newGame = false});
    Lay(3, Cell(5, 7));
    driver_->RunFrames(1);
    ASSERT_TRUE(Ln_Ai::isGameOver);
    Game().onButtonHint();
    EXPECT_EQ(Game().iSelCell, -1);

    Enter({.useAI = false});
    Ln_GlMbr::isUseNet = true;
    Game().onButtonHint();
    EXPECT_EQ(Game().iSelCell, -1);
    Ln_GlMbr::isUseNet = false;
}

}  // namespace
}  // namespace qel
