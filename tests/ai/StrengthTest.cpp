// The Easy and Hard opponents: what each must always do, the search's threats and the
// double-five rule, the worker-thread job, and how they fare against Normal.
#include <gtest/gtest.h>

#include <future>
#include <set>
#include <utility>

#include "AiFixture.h"
#include "ai/DominoSearch.h"
#include "ai/QELEasyAI.h"
#include "ai/QELHardAI.h"
#include "ai/QelAiLevel.h"
#include "ai/SelfPlay.h"

namespace qel {
namespace {

constexpr auto X = QelDominoType::X;
constexpr auto O = QelDominoType::O;
using Cell = std::pair<int, int>;

Cell OwnHalf(const QELDomino& d) { return d.Owner == X ? Cell{d.RowX, d.ColX} : Cell{d.Row0, d.Col0}; }
Cell OtherHalf(const QELDomino& d) { return d.Owner == X ? Cell{d.Row0, d.Col0} : Cell{d.RowX, d.ColX}; }

TEST(QelAiLevelTest, NamesAndNumbersRoundTrip) {
    const struct {
        const char* name;
        QelAiLevel level;
    } table[] = {{"easy", QelAiLevel::Easy}, {"normal", QelAiLevel::Normal}, {"hard", QelAiLevel::Hard}};
    for (const auto& row : table) {
        EXPECT_EQ(QelAiLevelFromName(row.name), row.level);
        EXPECT_EQ(QelAiLevelName(row.level), row.name);
        EXPECT_EQ(QelAiLevelFromNumber(static_cast<std::int32_t>(row.level)), row.level);
    }
    EXPECT_FALSE(QelAiLevelFromName("Hard"));
    EXPECT_FALSE(QelAiLevelFromName(""));
    EXPECT_EQ(QelAiLevelFromNumber(7), QelAiLevel::Normal) << "a damaged stored number falls back to Normal";
    EXPECT_EQ(QelAiLevelFromNumber(-1), QelAiLevel::Normal);
}

TEST(QelAiLevelTest, TheFactoryMakesEachKind) {
    auto cells = std::make_shared<QELCells>(15, 15, QelRuleType::Free);
    EXPECT_NE(dynamic_cast<QELEasyAI*>(MakeQelAi(QelAiLevel::Easy, true, cells).get()), nullptr);
    EXPECT_NE(dynamic_cast<QELHardAI*>(MakeQelAi(QelAiLevel::Hard, false, cells).get()), nullptr);
    const auto normal = MakeQelAi(QelAiLevel::Normal, true, cells);
    const QELAI& made = *normal;  // a plain reference: typeid of it has no side effect to warn of
    EXPECT_EQ(typeid(made), typeid(QELAI));
    EXPECT_FALSE(MakeQelAi(QelAiLevel::Hard, false, cells)->IsX());
}

class HardTest : public AiTest {
protected:
    QELAI::DominoPtr Move(bool isX) {
        QELHardAI ai(isX, cells, NodeBoundOnly());
        const QELGrid before = cells->MassiveCells();
        auto d = ai.GetLastMove(cells->GetLastMove());
        EXPECT_TRUE(cells->MassiveCells() == before) << "the search must not touch the board";
        return d;
    }
    bool Free(Cell c) const { return cells->GetCellValue(c.first, c.second) == QelDominoType::Empty; }
};

TEST_F(HardTest, OpensInTheMiddle) {
    const auto d = Move(true);
    EXPECT_EQ(OwnHalf(*d), (Cell{7, 7}));
    EXPECT_EQ(d->Owner, X);
    EXPECT_EQ(d->NumMove, 1);
}

TEST_F(HardTest, CompletesItsOwnFive) {
    LayCornerDomino();
    Stones(*cells, X, {{7, 3}, {7, 4}, {7, 5}, {7, 6}});
    Stones(*cells, O, {{3, 3}, {4, 4}, {5, 5}});  // O's three is no match for a five now
    const auto d = Move(true);
    EXPECT_TRUE(OwnHalf(*d) == Cell(7, 7) || OwnHalf(*d) == Cell(7, 2)) << OwnHalf(*d).first << "," << OwnHalf(*d).second;
    EXPECT_EQ(d->NumMove, 1);
}

TEST_F(HardTest, BlocksTheOpponentsFiveWithItsOwnHalf) {
    LayCornerDomino();
    Stones(*cells, O, {{2, 6}, {3, 6}, {4, 6}, {5, 6}});
    Stones(*cells, X, {{1, 6}, {9, 9}});
    const auto d = Move(true);
    EXPECT_EQ(OwnHalf(*d), (Cell{6, 6}));
}

TEST_F(HardTest, BlocksAnOpenThreeBeforeItBecomesTwoFives) {
    LayCornerDomino();
    // O's open three on row 7 (cells 5..7, 4 and 8 free, 3 and 9 free): left alone, O
    // makes an open four next move, which no single domino can stop.
    Stones(*cells, O, {{7, 5}, {7, 6}, {7, 7}});
    Stones(*cells, X, {{9, 9}, {10, 10}});
    const auto d = Move(true);
    const std::set<Cell> blocks = {{7, 3}, {7, 4}, {7, 8}, {7, 9}};
    EXPECT_TRUE(blocks.count(OwnHalf(*d))) << OwnHalf(*d).first << "," << OwnHalf(*d).second;
}

TEST_F(HardTest, NeverLaysTheOtherHalfOnTheOpponentsFive) {
    LayCornerDomino();
    // X can make five at (7, 7) only (O holds (7, 2)), but its one free neighbour (7, 8)
    // completes O's five: both fives from a domino X lays means O wins. X must block O
    // at (7, 8) with its own half instead.
    Stones(*cells, X, {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {6, 7}});
    Stones(*cells, O, {{3, 8}, {4, 8}, {5, 8}, {6, 8}, {8, 7}, {7, 2}});
    Stones(*cells, X, {{2, 8}});
    const auto d = Move(true);
    EXPECT_EQ(OwnHalf(*d), (Cell{7, 8}));
}

TEST_F(HardTest, ADeadFiveCellIsNoThreat) {
    LayCornerDomino();
    // O's four on row 6 ends at (6, 11), whose four neighbours are all taken: nobody can
    // ever lay a domino there, so X need not (and cannot) block it and plays on.
    Stones(*cells, O, {{6, 7}, {6, 8}, {6, 9}, {6, 10}});
    Stones(*cells, X, {{6, 6}, {7, 11}, {5, 11}, {6, 12}});
    const auto d = Move(true);
    EXPECT_NE(d->Owner, QelDominoType::Empty);
    EXPECT_TRUE(Free(OwnHalf(*d)) && Free(OtherHalf(*d)));
}

TEST_F(HardTest, SaysSoWhenNoDominoFits) {
    // A chessboard of stones leaves no two free cells side by side.
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c)
            if ((r + c) % 2 == 0) cells->SetCellValue(r, c, (r / 2 + c) % 3 == 0 ? X : O);
    EXPECT_EQ(Move(false), QELAI::EmptyDomino);
}

TEST_F(HardTest, TheWorkerJobGivesTheSameMoveAsTheDirectCall) {
    const auto position = MakeSelfPlayPosition(15, 99, 12);
    QELHardAI direct(true, position, NodeBoundOnly());
    QELAI::SeedRandom(5);
    const auto expected = direct.GetLastMove(position->GetLastMove());
    QELAI::SeedRandom(5);
    auto job = direct.PrepareMove(position->GetLastMove());
    const auto answer = std::async(std::launch::async, std::move(job)).get();
    EXPECT_EQ(OwnHalf(*answer), OwnHalf(*expected));
    EXPECT_EQ(OtherHalf(*answer), OtherHalf(*expected));
    EXPECT_EQ(answer->NumMove, position->GetLastMove()->NumMove);
}

TEST(DominoSearchTest, StaysWithinItsNodeBound) {
    const auto position = MakeSelfPlayPosition(25, 3, 30);
    SearchLimits limits;
    limits.maxNodes = 500;
    const SearchReport report = FindDominoMove(position->MassiveCells(), QelDominoType::O, limits, 1);
    ASSERT_TRUE(report.move);
    EXPECT_LE(report.nodes, limits.maxNodes + 1);
    EXPECT_GE(report.depth, 1) << "the first iteration always finishes";
}

TEST_F(AiTest, EasySometimesMissesTheBlockButAlwaysLaysALegalDomino) {
    LayCornerDomino();
    // O threatens five at (7, 7) (its other end is taken): Normal always blocks there.
    Stones(*cells, O, {{7, 3}, {7, 4}, {7, 5}, {7, 6}});
    Stones(*cells, X, {{7, 2}, {3, 10}});
    QELEasyAI easy(true, cells);
    QELAI normal(true, cells);
    int missed = 0;
    constexpr int kTries = 60;
    for (int k = 0; k < kTries; ++k) {
        QELAI::SeedRandom(1000 + k);
        const auto n = normal.GetLastMove(cells->GetLastMove());
        ASSERT_EQ(OwnHalf(*n), (Cell{7, 7}));
        const QELGrid before = cells->MassiveCells();
        const auto e = easy.GetLastMove(cells->GetLastMove());
        ASSERT_TRUE(cells->MassiveCells() == before);
        ASSERT_TRUE(cells->IsSetDomino(e));
        ASSERT_EQ(std::abs(e->RowX - e->Row0) + std::abs(e->ColX - e->Col0), 1);
        EXPECT_EQ(e->Owner, X);
        missed += OwnHalf(*e) != Cell{7, 7};
    }
    // A slip is drawn with a chance of SlipChance per move.
    EXPECT_GT(missed, kTries * QELEasyAI::SlipChance / 3) << "a block missed now and then";
    EXPECT_LT(missed, kTries * QELEasyAI::SlipChance * 2) << "but mostly made";
}

// A few whole games per side: the self-play loop checks every move against the rules.
TEST_F(AiTest, HardBeatsNormalAndEasyLosesToIt) {
    QELAI::SeedRandom(77);
    double hard = 0;
    double easy = 0;
    constexpr int kGames = 4;
    for (int g = 0; g < kGames; ++g) {
        for (const bool hardIsX : {true, false}) {
            SelfPlayGame game(15, hardIsX ? QelAiLevel::Hard : QelAiLevel::Normal,
                              hardIsX ? QelAiLevel::Normal : QelAiLevel::Hard, NodeBoundOnly());
            const auto& r = game.Play();
            const QelDominoType hardSide = hardIsX ? X : O;
            hard += r.winner == hardSide ? 1 : r.winner == QelDominoType::Empty ? 0.5 : 0;
            SelfPlayGame beginner(15, hardIsX ? QelAiLevel::Easy : QelAiLevel::Normal,
                                  hardIsX ? QelAiLevel::Normal : QelAiLevel::Easy);
            const auto& b = beginner.Play();
            easy += b.winner == hardSide ? 1 : b.winner == QelDominoType::Empty ? 0.5 : 0;
        }
    }
    EXPECT_GE(hard, 2 * kGames - 1);
    EXPECT_LE(easy, kGames);
}

// The strong opponent's promise: at least nine games in ten against Normal, as X and as
// O, on both boards, every move checked against the rules by the self-play loop.
TEST_F(AiTest, HardScoresAtLeastNinetyPercentAgainstNormalOnBothBoards) {
    QELAI::SeedRandom(2027);
    constexpr int kGamesPerSide = 5;
    for (const std::int32_t size : {15, 25}) {
        double score = 0;
        for (int g = 0; g < kGamesPerSide; ++g) {
            for (const bool hardIsX : {true, false}) {
                SelfPlayGame game(size, hardIsX ? QelAiLevel::Hard : QelAiLevel::Normal,
                                  hardIsX ? QelAiLevel::Normal : QelAiLevel::Hard, NodeBoundOnly());
                const QelDominoType winner = game.Play().winner;
                score += winner == (hardIsX ? X : O) ? 1 : winner == QelDominoType::Empty ? 0.5 : 0;
            }
        }
        EXPECT_GE(score, 0.9 * 2 * kGamesPerSide) << size << "x" << size << ": " << score << " of " << 2 * kGamesPerSide;
    }
}

}  // namespace
}  // namespace qel
