/*
 * Checks how a board scores a cell and how it recognises a finished line. Both build on counting
 * the stones of a kind that run from beside a cell in one direction, four at the most; the
 * open-end count adds one when a shorter run stops at a free cell. The scoring tests pin these
 * counts first, then the scores made of them: both directions of an axis added, best axis taken.
 * The win tests draw stones, lay the deciding domino with AddDomino and pass it to CheckForWin.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <algorithm>
#include <stdexcept>

#include "BoardFixture.h"

namespace qel {
namespace {

using ScoringTest = BoardTest;
constexpr auto X = QelDominoType::X;
constexpr auto O = QelDominoType::O;
// CalcScoreNear gives this when no neighbour of the cell is free; adding anything positive to it
// would overflow the int.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST_F(ScoringTest, CountExtAddsOneForAnOpenEndOnly) {
    const QELPoint start(7, 2);
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> x, o;
        std::int32_t count, countExt;
    };
    // Four stones already make a five with the start cell, so the walk stops there and a free cell
    // behind them earns nothing: three stones and a free end give 3 + 1 = 4, the same as four
    // stones.
    const Case cases[] = {
        {"X X free", {{7, 3}, {7, 4}}, {}, 2, 3},
        {"X X O", {{7, 3}, {7, 4}}, {{7, 5}}, 2, 2},
        {"X X X free", {{7, 3}, {7, 4}, {7, 5}}, {}, 3, 4},
        {"X X X X free", {{7, 3}, {7, 4}, {7, 5}, {7, 6}}, {}, 4, 4},
        {"five X: stops after four", {{7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}}, {}, 4, 4},
        {"free", {}, {}, 0, 1},
        {"O first", {}, {{7, 3}}, 0, 0},
    };
    for (const Case& c : cases) {
        QELCells cells(15, 15, QelRuleType::Free);
        Stones(cells, X, c.x);
        Stones(cells, O, c.o);
        EXPECT_EQ(QELCellsTestAccess::Count(cells, start, 0, 1, X), c.count) << c.what;
        EXPECT_EQ(QELCellsTestAccess::CountExt(cells, start, 0, 1, X), c.countExt) << c.what;
    }
}

// Beyond the border a cell reads None, not Empty, so it is no open end. A free column 15 would
// have made the first count 4.
TEST_F(ScoringTest, CountExtAtTheBorderHasNoOpenEnd) {
    Stones(board, X, {{0, 12}, {0, 13}, {0, 14}});
    EXPECT_EQ(QELCellsTestAccess::CountExt(board, QELPoint(0, 11), 0, 1, X), 3);
    Stones(board, X, {{1, 0}, {0, 0}});
    // Walking up from (2, 0) meets (1, 0) and (0, 0) and then the edge: 2. The walk down from (-1,
    // 0) meets the same two stones but stops at the free (2, 0), hence 2 + 1 = 3.
    EXPECT_EQ(QELCellsTestAccess::CountExt(board, QELPoint(2, 0), -1, 0, X), 2);
    // A start outside the grid still counts the cells that are inside.
    EXPECT_EQ(QELCellsTestAccess::CountExt(board, QELPoint(-1, 0), 1, 0, X), 3);
    EXPECT_EQ(QELCellsTestAccess::Count(board, QELPoint(0, 15), 0, -1, X), 3);
}

TEST_F(ScoringTest, ScoresTakeTheBestAxisAndNeverTheStartCell) {
    board.SetCellValue(7, 7, O);  // the start cell itself does not count
    Stones(board, X, {{6, 7}, {5, 7}, {8, 7}});                 // axis 1: 2 + 1
    Stones(board, X, {{6, 6}, {8, 8}, {9, 9}, {10, 10}, {11, 11}});  // axis 3: 1 + 4
    const QELPoint p(7, 7);
    EXPECT_EQ(board.CalcScore(p, X), 5);
    EXPECT_EQ(board.CalcScoreExt(p, X), 6);  // 1 + open end, 4 stones (no bonus)
    EXPECT_EQ(board.CalcScore(p, O), 0);
    // From (7, 0) the column is open both up and down, 1 + 1 = 2, while the row and the diagonals
    // leave the board on one side and reach 1.
    EXPECT_EQ(board.CalcScoreExt(QELPoint(7, 0), X), 2);
    EXPECT_EQ(board.CalcScoreExt(QELPoint(0, 0), X), 1);  // corner: three open directions, one per axis
}

// Both kinds' scores come from one walk per direction; they must equal the per-kind
// counts, direction by direction, on boards of every density and at the border.
TEST_F(ScoringTest, OneWalkScoresMatchThePerKindCounts) {
    std::mt19937 random(77);
    const std::pair<int, int> axes[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    int checked = 0;
    for (int density = 0; density <= 100; density += 20) {
        QELCells cells(15, 15, QelRuleType::Free);
        for (const QELPoint p : cells.EnumerateCells()) {
            // Density 0 leaves the board free and 100 fills it, since random() % 100 lies in 0 to
            // 99.
            if (static_cast<int>(random() % 100) < density) cells.SetCellValue(p, random() % 2 ? X : O);
        }
        // Two rows and columns beyond each edge are included, because a cell outside the grid has
        // scores too: its walks may enter the board.
        for (int row = -2; row < 17; ++row) {
            for (int col = -2; col < 17; ++col) {
                const QELPoint p(row, col);
                for (const QelDominoType kind : {X, O}) {
                    int score = 0;
                    int ext = 0;
                    for (const auto& [dx, dy] : axes) {
                        score = std::max(score, QELCellsTestAccess::Count(cells, p, -dx, -dy, kind) +
                                                    QELCellsTestAccess::Count(cells, p, dx, dy, kind));
                        ext = std::max(ext, QELCellsTestAccess::CountExt(cells, p, -dx, -dy, kind) +
                                                QELCellsTestAccess::CountExt(cells, p, dx, dy, kind));
                    }
                    ASSERT_EQ(cells.CalcScores(p).Score(kind), score) << row << "," << col << " density " << density;
                    ASSERT_EQ(cells.CalcScores(p).Ext(kind), ext) << row << "," << col << " density " << density;
                    ASSERT_EQ(cells.CalcScore(p, kind), score);
                    ASSERT_EQ(cells.CalcScoreExt(p, kind), ext);
                    ++checked;
                }
            }
        }
    }
    // Six densities, 19 rows by 19 columns and two kinds make 4332 comparisons; a skipped loop
    // would otherwise pass unseen.
    EXPECT_EQ(checked, 6 * 19 * 19 * 2);
}

// All four neighbours are taken, which would give the largest int once a domino is laid. Stones
// writes cells without counting a move, so the board still passes for new and the score is 0.
TEST_F(ScoringTest, CalcScoreNearIsZeroOnANewBoard) {
    Stones(board, X, {{4, 5}, {6, 5}, {5, 4}, {5, 6}});
    EXPECT_EQ(board.NumMove(), 0);
    EXPECT_EQ(board.CalcScoreNear(QELPoint(5, 5), X), 0);
    EXPECT_EQ(board.GetCellValue(5, 5), QelDominoType::Empty);
}

TEST_F(ScoringTest, CalcScoreNearTakesTheCheapestNeighbourAndRestoresTheCell) {
    // Far from the tested cell, this domino is there to put a move on the board; without it the
    // near scores would be 0.
    board.AddDomino(std::make_shared<QELDomino>(1, 0, 0, X, 0, 1));
    // O stones (3,6),(3,7),(3,8) make (3,5) worth 4 to O; the other neighbours of (4,5)
    // are plain free cells.
    Stones(board, O, {{3, 6}, {3, 7}, {3, 8}});
    // Both small results below are one more than the lowest open-end score O has on a free
    // neighbour. At (5, 5) the row is open on both sides, 2, and 2 + 1 = 3; with just (3, 5) left
    // it is 5 + 1 = 6.
    const QELPoint p(4, 5);
    const QELGrid before = board.MassiveCells();
    // Neighbours (5,5), (4,6), (3,5), (4,4): the X trial stone blocks nothing of O.
    EXPECT_EQ(board.CalcScoreNear(p, X), 3);
    EXPECT_EQ(board.MassiveCells(), before);

    // Every neighbour but (3,5) taken: O's strong point (three stones and two open
    // ends, 5) is forced.
    Stones(board, X, {{5, 5}, {4, 6}, {4, 4}});
    EXPECT_EQ(board.CalcScoreNear(p, X), 6);
    Stones(board, X, {{3, 5}});
    EXPECT_EQ(board.CalcScoreNear(p, X), kMax);
    EXPECT_EQ(board.GetCellValue(p), QelDominoType::Empty);
}

TEST_F(ScoringTest, OpponentOfXAndOAndNothingElse) {
    EXPECT_EQ(QELCells::GetOpponentDType(X), O);
    EXPECT_EQ(QELCells::GetOpponentDType(O), X);
    EXPECT_THROW(QELCells::GetOpponentDType(QelDominoType::Empty), std::invalid_argument);
    EXPECT_THROW(QELCells::GetOpponentDType(QelDominoType::None), std::invalid_argument);
    // The near score asks for the opponent once a move is on the board.
    EXPECT_EQ(board.CalcScoreNear(QELPoint(1, 1), QelDominoType::Empty), 0);
    // From here a move is on the board, so the same call gets past the early 0 and throws; the
    // cell must still be free afterwards.
    board.AddDomino(std::make_shared<QELDomino>(1, 5, 5, X, 5, 6));
    EXPECT_THROW(board.CalcScoreNear(QELPoint(1, 1), QelDominoType::Empty), std::invalid_argument);
    EXPECT_EQ(board.GetCellValue(1, 1), QelDominoType::Empty);
}

TEST_F(ScoringTest, PointFromDominoPicksTheHalfOfTheKind) {
    const QELDomino d(3, 1, 2, X, 1, 3);
    EXPECT_EQ(QELCells::getPointFromDomiono(d, X), QELPoint(1, 2));
    EXPECT_EQ(QELCells::getPointFromDomiono(d, O), QELPoint(1, 3));
    EXPECT_EQ(QELCells::getPointFromDomiono(d, X)->LengOp, -1);
    EXPECT_FALSE(QELCells::getPointFromDomiono(d, QelDominoType::Empty).has_value());
    EXPECT_FALSE(QELCells::getPointFromDomiono(d, QelDominoType::None).has_value());
}

// --- Win detection

class WinTest : public BoardTest {
protected:
    struct Outcome {
        bool result, isWinX, isWin0;
        std::shared_ptr<QELLine> line;
    };

    // Lays the domino first and then asks for a win. The assignments after the constructor settle
    // where each half lies.
    Outcome Lay(std::int32_t rowX, std::int32_t colX, std::int32_t row0, std::int32_t col0, QelDominoType owner) {
        auto d = std::make_shared<QELDomino>(1, colX, rowX, QelDominoTypeName(owner), col0, row0);
        d->RowX = rowX, d->ColX = colX, d->Row0 = row0, d->Col0 = col0;
        EXPECT_TRUE(board.AddDomino(d));
        Outcome out{};
        out.isWinX = out.isWin0 = true;  // the test must overwrite them
        // A leftover line is passed in on purpose, so a check without a win has to clear the
        // pointer, not merely leave it alone.
        out.line = std::make_shared<QELLine>(QelDominoType::None, 9, 9, 9, 9);
        out.result = board.CheckForWin(*d, out.line, out.isWinX, out.isWin0);
        return out;
    }

    static void ExpectLine(const std::shared_ptr<QELLine>& line, QelDominoType type, int rs, int cs, int re, int ce) {
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Type, type);
        EXPECT_EQ(line->RowStart, rs);
        EXPECT_EQ(line->ColStart, cs);
        EXPECT_EQ(line->RowEnd, re);
        EXPECT_EQ(line->ColEnd, ce);
    }
};

TEST_F(WinTest, FourStonesAroundTheXHalfWinForX) {
    Stones(board, X, {{7, 3}, {7, 4}, {7, 6}, {7, 7}});
    // isAI_XPrev is true after the fixture's reset, so a false isAI_X would reveal a win check
    // that copies one into the other.
    Ln_GlMbr::isAI_X = false;
    const Outcome out = Lay(7, 5, 8, 5, X);
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.isWinX);
    EXPECT_FALSE(out.isWin0);
    ExpectLine(out.line, X, 7, 7, 7, 3);
    EXPECT_TRUE(Ln_GlMbr::isAI_XPrev) << "who played which side is the screen's to remember";
}

// The line's start is what the protocol names `from`: the end with the higher row, on a row
// the end with the higher column; its end is `to`. One case per direction, the X half in the
// middle of the five, the O half beside it off the line.
TEST_F(WinTest, TheLineRunsFromTheHigherRowOrOnARowFromTheHigherColumn) {
    const struct Case {
        const char* direction;
        std::initializer_list<std::pair<int, int>> stones;
        int xRow, xCol, oRow, oCol;
        int fromRow, fromCol, toRow, toCol;
    } cases[] = {
        {"column", {{5, 7}, {6, 7}, {8, 7}, {9, 7}}, 7, 7, 7, 8, 9, 7, 5, 7},
        {"row", {{7, 3}, {7, 4}, {7, 6}, {7, 7}}, 7, 5, 8, 5, 7, 7, 7, 3},
        {"rising to the right", {{5, 5}, {6, 6}, {8, 8}, {9, 9}}, 7, 7, 7, 8, 9, 9, 5, 5},
        {"rising to the left", {{5, 9}, {6, 8}, {8, 6}, {9, 5}}, 7, 7, 7, 8, 9, 5, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        board = QELCells(15, 15, QelRuleType::Free);
        Stones(board, X, c.stones);
        const Outcome out = Lay(c.xRow, c.xCol, c.oRow, c.oCol, X);
        ASSERT_TRUE(out.result);
        ExpectLine(out.line, X, c.fromRow, c.fromCol, c.toRow, c.toCol);
    }
}

TEST_F(WinTest, ThreeStonesAreNoWinAndLeaveThePreviousSideAlone) {
    Stones(board, X, {{7, 3}, {7, 4}, {7, 6}});
    Ln_GlMbr::isAI_X = false;
    const Outcome out = Lay(7, 5, 8, 5, X);
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.isWinX);
    EXPECT_FALSE(out.isWin0);
    EXPECT_EQ(out.line, nullptr);
    EXPECT_TRUE(Ln_GlMbr::isAI_XPrev);
}

// The owner is O, yet the X half completes the line for X. Five stones lie to its left, but the
// count stops at four, so the line ends at (7, 1) and not at (7, 0).
TEST_F(WinTest, SixInARowWinsAndTheLineReachesFourCells) {
    Stones(board, X, {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}});
    const Outcome out = Lay(7, 5, 8, 5, O);
    EXPECT_TRUE(out.result);
    ExpectLine(out.line, X, 7, 5, 7, 1);
}

TEST_F(WinTest, InterruptedOrBorderedFiveIsNoWin) {
    Stones(board, X, {{7, 3}, {7, 4}, {7, 7}});
    board.SetCellValue(7, 6, O);
    EXPECT_FALSE(Lay(7, 5, 8, 5, X).result);
    // Against the border: only three X stones fit beside the half at (0, 3).
    QELCells edge(15, 15, QelRuleType::Free);
    board = edge;
    Stones(board, X, {{0, 0}, {0, 1}, {0, 2}});
    EXPECT_FALSE(Lay(0, 3, 1, 3, X).result);
}

TEST_F(WinTest, WinningLineEndsOnEveryAxis) {
    struct Case {
        const char* axis;
        std::initializer_list<std::pair<int, int>> stones;
        int rs, cs, re, ce;
    };
    // X half at (5, 5), O half at (5, 6) except for the row case, where it goes below.
    const Case cases[] = {
        {"column", {{3, 5}, {4, 5}, {6, 5}, {7, 5}}, 7, 5, 3, 5},
        {"column, run on one side", {{6, 5}, {7, 5}, {8, 5}, {9, 5}}, 9, 5, 5, 5},
        {"diagonal", {{2, 2}, {3, 3}, {4, 4}, {6, 6}}, 6, 6, 2, 2},
        {"anti-diagonal", {{4, 6}, {3, 7}, {6, 4}, {7, 3}}, 7, 3, 3, 7},
    };
    // The line has to include the laid half. With stones in rows 6 to 9 of column 5 the counts are
    // 4 down and 0 up, so the line starts at (9, 5) and ends at the half itself, (5, 5).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        board.ResetCells();
        Stones(board, X, c.stones);
        const Outcome out = Lay(5, 5, 5, 6, X);
        EXPECT_TRUE(out.result);
        ExpectLine(out.line, X, c.rs, c.cs, c.re, c.ce);
    }
    board.ResetCells();
    Stones(board, X, {{5, 1}, {5, 2}, {5, 3}, {5, 4}});
    ExpectLine(Lay(5, 5, 6, 5, X).line, X, 5, 5, 5, 1);
}

// The half at (5, 5) finishes column 5 and row 5 together. The column is reported, so the order in
// which the axes are tried is part of the result.
TEST_F(WinTest, TwoAxesAtOnceReportTheFirst) {
    Stones(board, X, {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 1}, {5, 2}, {5, 3}, {5, 4}});
    ExpectLine(Lay(5, 5, 6, 6, X).line, X, 5, 5, 1, 5);
}

TEST_F(WinTest, OutcomeTable) {
    // X half at (7, 5) with X stones to its left; O half at (8, 5) with O stones to its right.
    struct Row {
        bool xFive, oFive;
        QelDominoType owner;
        bool result, isWinX, isWin0;
        QelDominoType lineOf;
    };
    const auto none = QelDominoType::None;
    // With a single five its own side wins, whoever laid the domino. When both halves finish one,
    // the owner's opponent wins: owner X gives O the game and the line. An owner of None or Empty
    // decides nothing, so both flags are set and the line is that of X.
    const Row rows[] = {
        {false, false, X, false, false, false, none}, {false, false, O, false, false, false, none},
        {true, false, X, true, true, false, X},      {true, false, O, true, true, false, X},
        {false, true, X, true, false, true, O},      {false, true, O, true, false, true, O},
        {true, true, X, true, false, true, O},       {true, true, O, true, true, false, X},
        {true, true, QelDominoType::None, true, true, true, X},
        {true, true, QelDominoType::Empty, true, true, true, X},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "X five " << r.xFive << ", O five " << r.oFive << ", owner "
                                        << QelDominoTypeName(r.owner));
        board.ResetCells();
        Ln_GlMbr::isAI_X = false;
        Ln_GlMbr::isAI_XPrev = true;
        Stones(board, X, {{7, 1}, {7, 2}, {7, 3}});
        // Column 4 links the stones in columns 1 to 3 to the half at column 5; without it the run
        // to the left is 0. For O, column 9 adds the fourth stone.
        if (r.xFive) board.SetCellValue(7, 4, X);
        Stones(board, O, {{8, 6}, {8, 7}, {8, 8}});
        if (r.oFive) board.SetCellValue(8, 9, O);
        const Outcome out = Lay(7, 5, 8, 5, r.owner);
        EXPECT_EQ(out.result, r.result);
        EXPECT_EQ(out.isWinX, r.isWinX);
        EXPECT_EQ(out.isWin0, r.isWin0);
        if (r.lineOf == none) {
            EXPECT_EQ(out.line, nullptr);
            EXPECT_TRUE(Ln_GlMbr::isAI_XPrev);
        } else if (r.lineOf == X) {
            ExpectLine(out.line, X, 7, 5, 7, 1);
            EXPECT_TRUE(Ln_GlMbr::isAI_XPrev) << "who played which side is the screen's to remember";
        } else {
            ExpectLine(out.line, O, 8, 9, 8, 5);
            EXPECT_TRUE(Ln_GlMbr::isAI_XPrev) << "who played which side is the screen's to remember";
        }
    }
}

}  // namespace
}  // namespace qel
