/*
 * Plays whole computer games and checks the class that runs them: alternating sides, move numbers,
 * the end of a game and the result it reports. Play takes a game to its end and calls back after a
 * domino is laid; the test counts along and then compares its count with the result and the board.
 * The text form of a board is checked too, and so are positions built from a seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "AiFixture.h"
#include "ai/SelfPlay.h"

namespace qel {
namespace {

using SelfPlayTest = AiTest;

// The winner's line must run over its own stones, five cells or more, on one axis.
void ExpectLineOnTheBoard(const QELCells& board, const SelfPlayResult& result) {
    ASSERT_NE(result.line, nullptr);
    const QELLine& line = *result.line;
    EXPECT_EQ(line.Type, result.winner);
    const int dr = line.RowEnd - line.RowStart;
    const int dc = line.ColEnd - line.ColStart;
    const int length = std::max(std::abs(dr), std::abs(dc));
    // length counts steps, so five cells in a row give 4. On a row, column or diagonal, dr and dc
    // are 0 or plus or minus length, which makes the divisions below exact.
    ASSERT_GE(length, 4);
    ASSERT_TRUE(dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc));
    for (int k = 0; k <= length; ++k) {
        EXPECT_EQ(board.GetCellValue(line.RowStart + k * dr / length, line.ColStart + k * dc / length), line.Type);
    }
}

TEST_F(SelfPlayTest, WholeGamesKeepEveryRule) {
    for (const auto& [size, seed, games] : {std::tuple{15, 1u, 30}, std::tuple{25, 2u, 8}}) {
        QELAI::SeedRandom(seed);
        for (int g = 0; g < games; ++g) {
            SelfPlayGame game(size);
            EXPECT_EQ(Ln_GlMbr::BoardSizeX, size);
            int laid = 0;
            QelDominoType mover = QelDominoType::X;
            ASSERT_NO_THROW(game.Play([&](const SelfPlayGame& played) {
                ++laid;
                EXPECT_EQ(played.LastDomino()->Owner, mover) << "the sides alternate, X first";
                EXPECT_EQ(played.LastDomino()->NumMove, laid);
                mover = QELCells::GetOpponentDType(mover);
            }));
            const SelfPlayResult& result = game.Result();
            EXPECT_TRUE(game.IsOver());
            EXPECT_EQ(result.dominoes, laid);
            EXPECT_EQ(static_cast<int>(game.Board().DominoList().size()), laid);
            if (result.winner == QelDominoType::Empty) {
                EXPECT_EQ(result.line, nullptr);
                // A game without a winner may end only when no domino fits, so a cell that is
                // still free must pass isSinglCell.
                for (const QELPoint p : game.Board().EnumerateCells())
                    EXPECT_TRUE(game.Board().GetCellValue(p) != QelDominoType::Empty || game.Board().isSinglCell(p));
            } else {
                ExpectLineOnTheBoard(game.Board(), result);
            }
            EXPECT_FALSE(game.Step()) << "a finished game takes no more moves";
        }
    }
}

TEST_F(SelfPlayTest, BoardTextPutsRowZeroAtTheBottom) {
    QELCells board(3, 3, QelRuleType::Free);
    board.AddDomino(std::make_shared<QELDomino>(1, 0, 0, QelDominoType::X, 0, 1));
    board.AddDomino(std::make_shared<QELDomino>(2, 2, 2, QelDominoType::X, 1, 2));
    // The first line of the text is row 2. The second domino puts X on (2, 2) above O on (1, 2),
    // and the first one puts X on (0, 0) beside O on (0, 1).
    EXPECT_EQ(BoardToText(board), "..X\n..O\nXO.\n");
}

TEST_F(SelfPlayTest, PositionsHaveTheDominoesAskedForAndNoFive) {
    const auto board = MakeSelfPlayPosition(15, 5, 60);
    ASSERT_EQ(board->DominoList().size(), 60u);
    // The dominoes are checked against the finished position, so a five completed by a later stone
    // would show as well.
    for (const auto& d : board->DominoList()) {
        std::shared_ptr<QELLine> line;
        bool isWinX = false, isWin0 = false;
        EXPECT_FALSE(board->CheckForWin(*d, line, isWinX, isWin0));
    }
    EXPECT_EQ(BoardToText(*MakeSelfPlayPosition(15, 5, 60)), BoardToText(*board)) << "the same seed, the same position";
}

TEST_F(SelfPlayTest, SizeBelowOneIsRefused) { EXPECT_THROW(SelfPlayGame(0), std::invalid_argument); }

}  // namespace
}  // namespace qel
