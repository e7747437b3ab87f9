/*
 * Checks how the computer opponent narrows the board to one domino, from the rating of single
 * cells up to the final random pick. Hand-drawn positions go through the estimates and the three
 * stages, and the expected cells follow from the stones drawn. Boards from fixed-seed self-play
 * check general rules: lists that do not grow from stage to stage, legal dominoes and a grid left
 * as it was. A probe subclass opens the inner filters, so that a slower route can confirm stage
 * three and ratings chosen by the test can exercise the neighbour rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "AiFixture.h"
#include "ai/SelfPlay.h"

namespace qel {
namespace {

constexpr auto X = QelDominoType::X;
constexpr auto O = QelDominoType::O;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using Cell = std::pair<int, int>;
// A domino stores its halves by stone, not by owner. With X on (7, 7) and O on (8, 7), the own
// half is (7, 7) when X moves and (8, 7) when O moves; OtherHalf gives the opposite cell.
Cell OwnHalf(const QELDomino& d, QelDominoType own) { return own == X ? Cell{d.RowX, d.ColX} : Cell{d.Row0, d.Col0}; }
Cell OtherHalf(const QELDomino& d, QelDominoType own) { return own == X ? Cell{d.Row0, d.Col0} : Cell{d.RowX, d.ColX}; }

using StageOneTest = AiTest;

TEST_F(StageOneTest, EmptyBoardRatesFourEverywhereButTheCorners) {
    QELAI ai(true, cells);
    for (const QELPoint p : cells->EnumerateCells()) {
        const bool corner = (p.X == 0 || p.X == 14) && (p.Y == 0 || p.Y == 14);
        EXPECT_EQ(ai.EstimateForStageOne(p.X, p.Y, X), corner ? 3 : 4) << p.X << "," << p.Y;
    }
}

TEST_F(StageOneTest, EitherSidesFiveRatesHighest) {
    LayCornerDomino();
    Stones(*cells, X, {{7, 3}, {7, 4}, {7, 5}, {7, 6}});
    Stones(*cells, O, {{2, 2}, {3, 3}, {4, 4}, {5, 5}});
    QELAI ai(true, cells);
    // (7, 7) extends X's columns 3 to 6 of row 7 into a five, and (6, 6) does the same for O's
    // diagonal from (2, 2) to (5, 5). The overload taking a point also writes LengMy and LengOp,
    // which tell whose five gave the rating.
    QELPoint own(7, 7);
    EXPECT_EQ(ai.EstimateForStageOne(own, X), kMax);
    EXPECT_EQ(own.LengMy, kMax);
    QELPoint block(6, 6);
    EXPECT_EQ(ai.EstimateForStageOne(block, X), kMax);
    EXPECT_EQ(block.LengOp, kMax);
    EXPECT_LT(block.LengMy, kMax);
    EXPECT_LE(ai.EstimateForStageOne(10, 10, X), 10);
}

TEST_F(StageOneTest, ACellWhoseEveryDominoFeedsTheOpponentRatesZeroEvenWhenItBlocks) {
    LayCornerDomino();
    // O threatens five at (7, 7); its only free neighbour (6, 7) would give O an open
    // three-and-more there.
    Stones(*cells, O, {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {6, 8}, {6, 9}, {6, 10}});
    Stones(*cells, X, {{8, 7}, {7, 8}});
    QELAI ai(true, cells);
    QELPoint p(7, 7);
    EXPECT_EQ(ai.EstimateForStageOne(p, X), 0);
    EXPECT_EQ(p.LengMy, -1) << "an early answer writes no estimate";
    EXPECT_EQ(cells->GetCellValue(7, 7), QelDominoType::Empty);
    // The same cell is worth everything to O, whose own five is checked first.
    EXPECT_EQ(ai.EstimateForStageOne(7, 7, O), kMax);
}

TEST_F(StageOneTest, ACellNoDominoCanCoverRatesMinusOne) {
    Stones(*cells, X, {{4, 5}, {6, 5}, {5, 6}});
    Stones(*cells, O, {{5, 4}});
    QELAI ai(true, cells);
    QELPoint p(5, 5);
    // All four neighbours of (5, 5) are taken, so no domino fits there. The answer -1 stays apart
    // from the 0 of a cell that can be covered, but only to the opponent's benefit.
    EXPECT_EQ(ai.EstimateForStageOne(p, X), -1);
    EXPECT_EQ(p.LengMy, -1);
    EXPECT_EQ(p.LengOp, -1);
}

TEST_F(StageOneTest, LaterStagesRateCrowdingAndNearnessToTheMiddle) {
    Stones(*cells, X, {{4, 4}, {5, 6}});
    Stones(*cells, O, {{6, 4}, {9, 9}});
    QELAI ai(true, cells);
    // Around (5, 5) stand X on (4, 4) and (5, 6) and O on (6, 4); (9, 9) is too far away to count.
    // Stones of the side being rated count twice and the other side's once: 1 + 2 * 2 = 5 for X
    // and 2 + 2 * 1 = 4 for O.
    EXPECT_EQ(ai.EstimateForStageTwo(5, 5, X), 1 + 2 * 2);
    EXPECT_EQ(ai.EstimateForStageTwo(5, 5, O), 2 + 2 * 1);
    EXPECT_EQ(ai.EstimateForStageTwo(0, 0, X), 0);
    EXPECT_DOUBLE_EQ(ai.EstimateForStageThree(7, 7, X), 0.0);
    // The rating is minus the straight-line distance from the middle (7, 7): (4, 3) is 3 rows and
    // 4 columns away, so the distance is 5.
    EXPECT_DOUBLE_EQ(ai.EstimateForStageThree(4, 3, X), -5.0);
    EXPECT_THROW(ai.EstimateForStageTwo(5, 5, QelDominoType::Empty), std::invalid_argument);
}

using ChoiceTest = AiTest;

TEST_F(ChoiceTest, EmptyBoardPlaysTheMiddleWithTheOtherHalfOnAnyOfFourNeighbours) {
    for (const auto& [size, middle] : {std::pair{15, 7}, std::pair{25, 12}}) {
        Ln_GlMbr::BoardSizeX = size;
        auto board = std::make_shared<QELCells>(size, size, QelRuleType::Free);
        QELAI ai(true, board);
        const QELAI::Dominoes finalists = ai.FilterCellsStageThree(X);
        ASSERT_EQ(finalists.size(), 4u);
        const Cell expected[4] = {{middle + 1, middle}, {middle, middle + 1}, {middle - 1, middle}, {middle, middle - 1}};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(OtherHalf(finalists[i], X), expected[i]);

        std::map<Cell, int> seen;
        for (int i = 0; i < 400; ++i) {
            const auto choice = ai.GetLastMove(nullptr);
            ASSERT_EQ(OwnHalf(*choice, X), Cell(middle, middle));
            ++seen[OtherHalf(*choice, X)];
        }
        ASSERT_EQ(seen.size(), 4u) << "only the four neighbours, every one of them";
        for (const Cell& c : expected) {
            // Of 400 draws each neighbour should get about 100, with a standard deviation near
            // 8.7, so the bounds of 60 and 140 lie more than four deviations out.
            EXPECT_GT(seen[c], 60) << "a quarter each, roughly";
            EXPECT_LT(seen[c], 140);
        }
    }
}

TEST_F(ChoiceTest, EmptyBoardAfterAnEarlierGameChoosesAlike) {
    LayCornerDomino();
    cells->ResetCells();
    // ResetCells empties the grid but does not bring NumMove back to 0, so an empty board cannot
    // be told by its move number. The assertion makes sure that this case is really the one
    // tested.
    ASSERT_NE(cells->NumMove(), 0);
    QELAI ai(false, cells);
    const QELAI::Dominoes finalists = ai.FilterCellsStageThree(O);
    ASSERT_EQ(finalists.size(), 4u);
    for (const QELDomino& d : finalists) EXPECT_EQ(OwnHalf(d, O), Cell(7, 7));
}

TEST_F(ChoiceTest, CompletesItsOwnFive) {
    LayCornerDomino();
    Stones(*cells, O, {{3, 3}, {3, 4}, {3, 5}, {3, 6}});
    QELAI aiO(false, cells);
    for (int i = 0; i < 20; ++i) {
        const auto choice = aiO.GetLastMove(cells->GetLastMove());
        const Cell own = OwnHalf(*choice, O);
        EXPECT_TRUE(own == Cell(3, 2) || own == Cell(3, 7)) << own.first << "," << own.second;
    }
    const auto choice = aiO.SelectBestCell(O);
    // The domino is laid before the win check, which looks at the stones on the board. Both flags
    // are read because a domino lays a stone of each side and could finish a five for either.
    ASSERT_TRUE(cells->AddDomino(choice));
    std::shared_ptr<QELLine> line;
    bool isWinX = false, isWin0 = false;
    EXPECT_TRUE(cells->CheckForWin(*choice, line, isWinX, isWin0));
    EXPECT_TRUE(isWin0);
    EXPECT_FALSE(isWinX);
}

TEST_F(ChoiceTest, BlocksTheOpponentsFiveWithoutHandingItOne) {
    LayCornerDomino();
    Stones(*cells, O, {{7, 5}, {8, 5}, {9, 5}, {10, 5}});
    Stones(*cells, X, {{11, 5}});
    QELAI aiX(true, cells);
    const auto choice = aiX.SelectBestCell(X);
    // X on (11, 5) already closes one end of O's column, which leaves (6, 5) as the one cell to
    // block.
    EXPECT_EQ(OwnHalf(*choice, X), Cell(6, 5));
    ASSERT_TRUE(cells->AddDomino(choice));
    std::shared_ptr<QELLine> line;
    bool isWinX = false, isWin0 = false;
    EXPECT_FALSE(cells->CheckForWin(*choice, line, isWinX, isWin0));
}

TEST_F(ChoiceTest, WinningAndBlockingCellsTieAndTheLaterStagesDecide) {
    LayCornerDomino();
    Stones(*cells, X, {{2, 9}, {2, 10}, {2, 11}, {2, 12}, {2, 8}});  // (2, 13) and (2, 7) blocked below
    // This overwrites one of the five X stones just drawn. X then holds columns 9 to 12 of row 2
    // and can finish a five only at (2, 13).
    cells->SetCellValue(2, 8, O);
    cells->SetCellValue(2, 13, QelDominoType::Empty);
    Stones(*cells, O, {{7, 3}, {7, 4}, {7, 5}, {7, 6}});  // O's five at (7, 2) or (7, 7)
    Stones(*cells, X, {{7, 2}});
    QELAI aiX(true, cells);
    const QELAI::Dominoes one = aiX.FilterCellsStageOne(X);
    std::set<Cell> ownCells;
    for (const QELDomino& d : one) ownCells.insert(OwnHalf(d, X));
    EXPECT_EQ(ownCells, (std::set<Cell>{{7, 7}, {2, 13}}));
    // Stage two counts the own stone beside (2, 13) twice and the O stone beside (7, 7)
    // once, so the winning cell goes on, although the blocking one is nearer the middle.
    const QELAI::Dominoes two = aiX.FilterCellsStageTwo(X);
    ASSERT_FALSE(two.empty());
    for (const QELDomino& d : two) EXPECT_EQ(OwnHalf(d, X), Cell(2, 13));
    EXPECT_EQ(OwnHalf(*aiX.SelectBestCell(X), X), Cell(2, 13));
}

TEST_F(ChoiceTest, NeverPicksACellWithoutAFreeNeighbour) {
    // Every cell taken but the lone (5, 5), where X would make five, and the pair (10, 10)-(10, 11).
    for (const QELPoint p : cells->EnumerateCells()) cells->SetCellValue(p, (p.X * 3 + p.Y) % 2 ? X : O);
    LayCornerDomino();
    Stones(*cells, X, {{5, 1}, {5, 2}, {5, 3}, {5, 4}});
    for (Cell c : {Cell{5, 5}, Cell{10, 10}, Cell{10, 11}}) cells->SetCellValue(c.first, c.second, QelDominoType::Empty);
    QELAI ai(true, cells);
    for (int i = 0; i < 10; ++i) {
        const auto choice = ai.SelectBestCell(X);
        const std::set<Cell> halves{OwnHalf(*choice, X), OtherHalf(*choice, X)};
        // (5, 5) would win for X but its four neighbours are taken, so the pair is the only place
        // where a domino fits. Comparing sets accepts X on either of the two cells.
        EXPECT_EQ(halves, (std::set<Cell>{{10, 10}, {10, 11}}));
    }
}

TEST_F(ChoiceTest, NoTwoFreeNeighboursGivesTheSharedMarker) {
    for (const QELPoint p : cells->EnumerateCells())
        cells->SetCellValue(p, (p.X + p.Y) % 2 ? QelDominoType::Empty : (p.X % 4 == 0 ? X : O));
    const QELGrid before = cells->MassiveCells();
    QELAI ai(false, cells);
    const auto choice = ai.GetLastMove(nullptr);
    // Free cells have an odd sum of row and column, and a step to a neighbour makes the sum even,
    // where a stone stands. The answer is the shared pointer itself, so a caller can recognise it
    // by comparison. Both its halves sit on (0, 0), so it is no legal move and has to be told
    // apart before anything is laid.
    EXPECT_EQ(choice, QELAI::EmptyDomino);
    EXPECT_EQ(choice->Owner, QelDominoType::Empty);
    EXPECT_EQ(choice->NumMove, 0);
    EXPECT_EQ(std::tie(choice->RowX, choice->ColX, choice->Row0, choice->Col0), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(cells->MassiveCells(), before);
    EXPECT_EQ(QELAI(true, std::make_shared<QELCells>(0, 0, QelRuleType::Free)).SelectBestCell(X), QELAI::EmptyDomino);
}

TEST_F(ChoiceTest, CandidatesCarryTheLastMovesNumber) {
    QELAI ai(true, cells);
    EXPECT_EQ(ai.GetLastMove(nullptr)->NumMove, 1);
    auto last = std::make_shared<QELDomino>(17, 0, 0, O, 0, 1);
    cells->AddDomino(last);
    const auto reply = ai.GetLastMove(last);
    // A candidate carries the number of the move it answers, here 17 and not 18, and 1 when there
    // is no earlier move.
    EXPECT_EQ(reply->NumMove, 17);
    EXPECT_EQ(reply->Owner, X);
    EXPECT_NE(reply, ai.GetLastMove(last)) << "every answer is a new domino";
    QELAI asO(false, cells);
    EXPECT_EQ(asO.CurType(), O);
    EXPECT_FALSE(asO.IsX());
    EXPECT_EQ(asO.GetLastMove(last)->Owner, O);
}

TEST_F(ChoiceTest, OnlyXAndOCanBeRatedAndTheBoardSurvivesTheRefusal) {
    LayCornerDomino();
    Stones(*cells, X, {{7, 7}});
    const QELGrid before = cells->MassiveCells();
    QELAI ai(true, cells);
    EXPECT_THROW(ai.SelectBestCell(QelDominoType::Empty), std::invalid_argument);
    EXPECT_THROW(ai.SelectBestCell(QelDominoType::None), std::invalid_argument);
    EXPECT_EQ(cells->MassiveCells(), before);
    EXPECT_THROW(QELAI(true, nullptr), std::invalid_argument);
}

TEST_F(ChoiceTest, StagesNarrowAndTheBoardIsLeftAsFound) {
    for (const auto& [size, seed, dominoes] : {std::tuple{15, 1u, 12}, std::tuple{15, 2u, 40}, std::tuple{25, 3u, 60}}) {
        const auto board = MakeSelfPlayPosition(size, seed, dominoes);
        // Rating puts trial stones on the board itself, so the grid from before shows whether all
        // of them were taken away again.
        const QELGrid before = board->MassiveCells();
        for (bool isX : {true, false}) {
            QELAI ai(isX, board);
            const QelDominoType own = ai.CurType();
            const auto one = ai.FilterCellsStageOne(own);
            const auto two = ai.FilterCellsStageTwo(own);
            const auto three = ai.FilterCellsStageThree(own);
            ASSERT_FALSE(three.empty());
            EXPECT_LE(three.size(), two.size());
            EXPECT_LE(two.size(), one.size());
            for (const QELDomino& d : one) {
                EXPECT_EQ(d.Owner, own);
                EXPECT_EQ(board->GetCellValue(d.RowX, d.ColX), QelDominoType::Empty);
                EXPECT_EQ(board->GetCellValue(d.Row0, d.Col0), QelDominoType::Empty);
                EXPECT_EQ(std::abs(d.RowX - d.Row0) + std::abs(d.ColX - d.Col0), 1);
            }
            const auto choice = ai.GetLastMove(board->GetLastMove());
            EXPECT_TRUE(std::any_of(three.begin(), three.end(), [&](const QELDomino& d) {
                return OwnHalf(d, own) == OwnHalf(*choice, own) && OtherHalf(d, own) == OtherHalf(*choice, own);
            }));
            EXPECT_EQ(board->MassiveCells(), before);
        }
    }
}

// ---- The neighbour rule of the step from cells to dominoes, with estimates chosen by
// the test rather than by the board.

class QELAIProbe : public QELAI {
public:
    using QELAI::FilterCellsDominoCore;
    using QELAI::FilterDominoCore;
    using QELAI::QELAI;

    // Stage three the long way: rating stage two's dominoes one by one.
    Dominoes StageThreeDominoByDomino(QelDominoType type) {
        return FilterCellsDominoCore(
            FilterCellsStageTwo(type), [this](QELPoint& p, QelDominoType t) { return EstimateForStageThree(p, t); },
            type);
    }
};

// The four-iterator form of std::equal also fails on lists of different length, and a changed
// order counts as a difference.
bool SameDominoes(const QELAI::Dominoes& a, const QELAI::Dominoes& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const QELDomino& x, const QELDomino& y) {
        return std::tie(x.NumMove, x.RowX, x.ColX, x.Row0, x.Col0, x.Owner) ==
               std::tie(y.NumMove, y.RowX, y.ColX, y.Row0, y.Col0, y.Owner);
    });
}

TEST_F(ChoiceTest, StageThreeNarrowingCellsFirstKeepsTheDominoByDominoList) {
    int compared = 0;
    for (const std::int32_t size : {15, 25}) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            for (const std::int32_t dominoes : {0, 1, 5, 20, 45, 90}) {
                const auto board = MakeSelfPlayPosition(size, seed, dominoes);
                for (bool isX : {true, false}) {
                    QELAIProbe probe(isX, board);
                    const auto fast = probe.FilterCellsStageThree(probe.CurType());
                    const auto slow = probe.StageThreeDominoByDomino(probe.CurType());
                    EXPECT_TRUE(SameDominoes(fast, slow))
                        << size << "x" << size << " seed " << seed << ", " << dominoes << " dominoes";
                    ++compared;
                }
            }
        }
    }
    // 2 sizes x 6 seeds x 6 domino counts x 2 sides make 144, so the count shows that no
    // combination was skipped.
    EXPECT_EQ(compared, 144);
}

// Feeds the filter with ratings made up by the test for the neighbours of (5, 5) and returns the
// other halves it keeps. The map must name exactly the free neighbours, as pairs of LengOp and
// LengMy.
class NeighbourRuleTest : public AiTest {
protected:
    // Neighbours of (5, 5) in the order tried: (6, 5), (5, 6), (4, 5), (5, 4).
    std::vector<Cell> OtherHalves(const std::map<Cell, std::pair<int, int>>& opMy) {
        QELAIProbe probe(true, cells);
        std::vector<Cell> rated;
        const auto estimator = [&](QELPoint& n, QelDominoType type) {
            EXPECT_EQ(cells->GetCellValue(5, 5), type) << "the trial stone stands while neighbours are rated";
            rated.emplace_back(n.X, n.Y);
            const auto [op, my] = opMy.at({n.X, n.Y});
            n.LengOp = op;
            n.LengMy = my;
            return my;
        };
        const QELAI::Dominoes out = probe.FilterDominoCore(QELAI::Points{QELPoint(5, 5)}, estimator, X);
        EXPECT_EQ(cells->GetCellValue(5, 5), QelDominoType::Empty);
        std::vector<Cell> halves;
        for (const QELDomino& d : out) {
            EXPECT_EQ(OwnHalf(d, X), Cell(5, 5));
            halves.push_back(OtherHalf(d, X));
        }
        std::vector<Cell> free;
        for (const auto& [cell, rating] : opMy) free.push_back(cell);
        // The map holds its cells in sorted order while the filter rates them in its own, so the
        // rated cells are sorted before the comparison.
        std::sort(rated.begin(), rated.end());
        EXPECT_EQ(rated, free) << "only free neighbours are rated";
        return halves;
    }
};

TEST_F(NeighbourRuleTest, MinimaOnDifferentNeighboursFallBackToTheOpponentsGain) {
    cells->SetCellValue(5, 4, O);
    // The lowest LengOp is 2, on (6, 5) and (4, 5); the lowest LengMy is 1, on (5, 6). No
    // neighbour has both, so LengOp decides and both cells with 2 stay, although their LengMy
    // differs.
    EXPECT_EQ(OtherHalves({{{6, 5}, {2, 5}}, {{5, 6}, {3, 1}}, {{4, 5}, {2, 4}}}),
              (std::vector<Cell>{{6, 5}, {4, 5}}));
}

TEST_F(NeighbourRuleTest, ANeighbourWithBothMinimaWinsAlone) {
    cells->SetCellValue(5, 4, X);
    // LengOp 2 is shared with (6, 5) and LengMy 1 with (4, 5), but only (5, 6) has both lowest
    // values.
    EXPECT_EQ(OtherHalves({{{6, 5}, {2, 3}}, {{5, 6}, {2, 1}}, {{4, 5}, {5, 1}}}), (std::vector<Cell>{{5, 6}}));
}

TEST_F(NeighbourRuleTest, EqualNeighboursAreAllKeptInOrder) {
    // (4, 5) matches the lowest LengMy of 2 but has LengOp 4 against 3, so it drops out. The rest
    // come in the order tried, not in the sorted order of the map.
    EXPECT_EQ(OtherHalves({{{6, 5}, {3, 2}}, {{5, 6}, {3, 2}}, {{4, 5}, {4, 2}}, {{5, 4}, {3, 2}}}),
              (std::vector<Cell>{{6, 5}, {5, 6}, {5, 4}}));
}

TEST_F(NeighbourRuleTest, ACellWithoutFreeNeighboursProducesNothing) {
    Stones(*cells, O, {{6, 5}, {5, 6}, {4, 5}, {5, 4}});
    // With an empty map a call of the estimator would throw, so this also shows that nothing is
    // rated.
    EXPECT_TRUE(OtherHalves({}).empty());
}

}  // namespace
}  // namespace qel
