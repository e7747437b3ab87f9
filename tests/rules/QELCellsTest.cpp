/*
 * Checks the state of a board: reading and writing cells, laying and removing dominoes, and
 * whether a domino fits or any still can. AddDomino writes both halves, appends to the list and
 * takes the domino's number as NumMove; RemoveDomino and ResetCells free cells but leave that
 * number, and GetLastMove searches the list by it. IsSetDomino is the check for free cells, and
 * AddDomino does not repeat it. A separate fixture asks for room on boards that are full but for
 * listed cells, and the last test fills whole boards move by move up to the draw.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "tests/support/FullBoard.h"
#include "tests/support/TestNames.h"

namespace qel {
namespace {

using CellsTest = BoardTest;
using DominoPtr = std::shared_ptr<QELDomino>;

// Takes the O half first and row before column, while the constructor used here wants column
// before row, so each pair is swapped on the way. Domino(1, 0, 0, 0, 1) puts O on (0, 0) and X on
// (0, 1).
DominoPtr Domino(std::int32_t numMove, std::int32_t row0, std::int32_t col0, std::int32_t rowX, std::int32_t colX,
                 QelDominoType owner = QelDominoType::X) {
    return std::make_shared<QELDomino>(numMove, col0, row0, QelDominoTypeName(owner), colX, rowX);
}

TEST_F(CellsTest, NewBoardIsFreeAndReadsNoneOutside) {
    EXPECT_EQ(board.SizeRow(), 15);
    EXPECT_EQ(board.SizeCol(), 15);
    EXPECT_EQ(board.GameSize(), 5);
    EXPECT_EQ(board.Rule(), QelRuleType::Free);
    EXPECT_EQ(board.NumMove(), 0);
    EXPECT_TRUE(board.DominoList().empty());
    for (const QELPoint p : board.EnumerateCells()) EXPECT_EQ(board.GetCellValue(p), QelDominoType::Empty);
    // Outside reads None and a free cell Empty, which lets a walk tell the border from an open
    // end. The std::pair named in the first entry fixes the type of the others.
    for (auto [r, c] : {std::pair{-1, 0}, {0, 15}, {15, 0}, {0, -1}, {-100, 200}}) {
        EXPECT_EQ(board.GetCellValue(r, c), QelDominoType::None) << r << "," << c;
    }
}

// The whole grid is compared because a stray write could land elsewhere: with an index of row * 15
// + col, (0, 15) would be the cell (1, 0).
TEST_F(CellsTest, WritesOutsideTheGridAreIgnored) {
    const QELGrid before = board.MassiveCells();
    for (auto [r, c] : {std::pair{-1, 0}, {0, 15}, {15, 15}, {0, -1}, {-4, -4}, {18, 18}}) {
        board.SetCellValue(r, c, QelDominoType::X);
    }
    EXPECT_EQ(board.MassiveCells(), before);
    board.SetCellValue(QELPoint(3, 4), QelDominoType::O);
    EXPECT_EQ(board.GetCellValue(3, 4), QelDominoType::O);
    EXPECT_EQ(board.MassiveCells()(3, 4), QelDominoType::O);
}

TEST_F(CellsTest, NegativeSizeIsRefused) {
    EXPECT_THROW(QELCells(-1, 15, QelRuleType::Free), std::invalid_argument);
}

// The owner does not affect which stone goes where: this domino belongs to O and still sets an X.
// NumMove is the number the domino carries, not a count of the list.
TEST_F(CellsTest, AddDominoWritesBothHalvesWhateverTheOwnerAndTakesItsNumber) {
    const DominoPtr first = Domino(1, 0, 0, 0, 1, QelDominoType::O);
    EXPECT_TRUE(board.AddDomino(first));
    EXPECT_EQ(board.GetCellValue(0, 0), QelDominoType::O);
    EXPECT_EQ(board.GetCellValue(0, 1), QelDominoType::X);
    EXPECT_EQ(board.NumMove(), 1);
    EXPECT_EQ(board.GetLastMove(), first);
    EXPECT_EQ(board.GetDomino(1), first);
    EXPECT_EQ(board.GetDomino(2), nullptr);
}

TEST_F(CellsTest, AddDominoComparesByIdentity) {
    const DominoPtr d = Domino(1, 5, 5, 5, 6);
    EXPECT_TRUE(board.AddDomino(d));
    EXPECT_FALSE(board.AddDomino(d));
    EXPECT_EQ(board.DominoList().size(), 1u);
    // The twin has equal contents but is another object, so it is accepted although its cells are
    // taken. Code that lays a move must ask IsSetDomino first.
    const DominoPtr twin = Domino(1, 5, 5, 5, 6);
    EXPECT_TRUE(board.AddDomino(twin));
    ASSERT_EQ(board.DominoList().size(), 2u);
    EXPECT_EQ(board.DominoList()[0], d);
    EXPECT_EQ(board.DominoList()[1], twin);
    EXPECT_FALSE(board.AddDomino(nullptr));
    EXPECT_EQ(board.DominoList().size(), 2u);
}

TEST_F(CellsTest, AddDominoRefusesAHalfOutsideTheGridAndWritesNothing) {
    ASSERT_TRUE(board.AddDomino(Domino(3, 2, 2, 2, 3)));
    const QELGrid before = board.MassiveCells();
    // The first four have one half inside the grid, so a half written before the other was checked
    // would show in the comparison. Their number 9 would show in NumMove, which has to stay 3.
    const DominoPtr outside[] = {Domino(9, 0, 14, 0, 15), Domino(9, 14, 0, 15, 0), Domino(9, -1, 0, 0, 0),
                                 Domino(9, 0, 0, 0, -1), Domino(9, 200, 200, 201, 200)};
    for (const DominoPtr& d : outside) {
        EXPECT_FALSE(board.AddDomino(d));
        EXPECT_EQ(board.MassiveCells(), before);
        EXPECT_EQ(board.DominoList().size(), 1u);
        EXPECT_EQ(board.NumMove(), 3);
    }
}

TEST_F(CellsTest, RemoveDominoFreesItsCellsOnceAndKeepsNumMove) {
    const DominoPtr a = Domino(1, 4, 4, 4, 5);
    const DominoPtr b = Domino(2, 6, 6, 7, 6);
    board.AddDomino(a);
    board.AddDomino(b);
    // Removal goes by identity as well: an equal domino that was not added frees nothing, even
    // though the cells it names are taken.
    const DominoPtr twinOfA = Domino(1, 4, 4, 4, 5);
    EXPECT_FALSE(board.RemoveDomino(twinOfA));
    EXPECT_EQ(board.GetCellValue(4, 4), QelDominoType::O);
    EXPECT_TRUE(board.RemoveDomino(a));
    EXPECT_EQ(board.GetCellValue(4, 4), QelDominoType::Empty);
    EXPECT_EQ(board.GetCellValue(4, 5), QelDominoType::Empty);
    EXPECT_EQ(board.NumMove(), 2);
    EXPECT_EQ(board.DominoList(), std::vector<DominoPtr>{b});
    EXPECT_FALSE(board.RemoveDomino(a));
    EXPECT_FALSE(board.RemoveDomino(nullptr));
    EXPECT_EQ(board.GetCellValue(6, 6), QelDominoType::O);
    EXPECT_EQ(board.GetCellValue(7, 6), QelDominoType::X);
}

// The search takes the first domino in the list whose number equals NumMove, here 4. Since removal
// leaves NumMove at 4, an empty list gives null and not an older move.
TEST_F(CellsTest, GetLastMoveFindsTheFirstDominoWithTheBoardsNumber) {
    const DominoPtr a = Domino(4, 1, 1, 1, 2);
    const DominoPtr b = Domino(4, 3, 3, 3, 4);
    board.AddDomino(a);
    board.AddDomino(b);
    EXPECT_EQ(board.GetLastMove(), a);
    board.RemoveDomino(a);
    EXPECT_EQ(board.GetLastMove(), b);
    board.RemoveDomino(b);
    EXPECT_EQ(board.GetLastMove(), nullptr);
}

TEST_F(CellsTest, ResetCellsClearsGridAndListButKeepsNumMove) {
    board.AddDomino(Domino(1, 0, 0, 0, 1));
    board.AddDomino(Domino(2, 5, 5, 6, 5));
    board.ResetCells();
    EXPECT_TRUE(board.DominoList().empty());
    // The number survives the reset, so code that starts a new game on the same board cannot
    // expect 0 here.
    EXPECT_EQ(board.NumMove(), 2);
    EXPECT_EQ(board.MassiveCells(), QELCells(15, 15, QelRuleType::Free).MassiveCells());
}

TEST_F(CellsTest, IsSetDominoNeedsBothCellsFreeAndInsideTheSharedBoardSize) {
    EXPECT_FALSE(board.IsSetDomino(nullptr));
    EXPECT_TRUE(board.IsSetDomino(Domino(0, 0, 13, 0, 14)));
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 0, 14, 0, 15)));
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 14, 0, 15, 0)));
    EXPECT_FALSE(board.IsSetDomino(Domino(0, -1, 0, 0, 0)));
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 0, -1, 0, 0)));
    board.AddDomino(Domino(1, 7, 7, 7, 8));
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 7, 6, 7, 7)));  // X half on the O stone
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 7, 8, 8, 8)));  // O half on the X stone
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 6, 8, 7, 8)));  // X half on the X stone
    EXPECT_TRUE(board.IsSetDomino(Domino(0, 6, 7, 6, 8)));

    // The bound is the board's own, whatever the shared size of the screens says: the
    // rules read no screen state.
    Ln_GlMbr::BoardSizeX = 10;
    EXPECT_TRUE(board.IsSetDomino(Domino(0, 0, 9, 0, 10)));
    Ln_GlMbr::BoardSizeX = 25;
    EXPECT_FALSE(board.IsSetDomino(Domino(0, 0, 14, 0, 15)));
    EXPECT_TRUE(QELCells(25, 25, QelRuleType::Free).IsSetDomino(Domino(0, 0, 14, 0, 15)));
    Ln_GlMbr::BoardSizeX = 15;
}

// Neighbours beyond the edge count as not free: the corner (0, 0) is single once (0, 1) and (1, 0)
// are taken, by stones of either kind. Diagonal cells play no part.
TEST_F(CellsTest, SingleCellHasNoFreeNeighbour) {
    Stones(board, QelDominoType::X, {{0, 1}, {1, 0}});
    EXPECT_TRUE(board.isSinglCell(0, 0));
    Stones(board, QelDominoType::O, {{4, 5}, {6, 5}, {5, 4}});
    EXPECT_FALSE(board.isSinglCell(5, 5));
    board.SetCellValue(5, 6, QelDominoType::X);
    EXPECT_TRUE(board.isSinglCell(QELPoint(5, 5)));
    EXPECT_FALSE(board.isSinglCell(14, 14));
}

// Step i is the cell (i % 15, i / 15), so step 16 is (1, 1) and step 15 is (0, 1). The numbers of
// the cell buttons run the other way, row * n + col, and the two must not be mixed.
TEST_F(CellsTest, EnumerateCellsChangesTheRowFastest) {
    std::vector<QELPoint> seen;
    for (const QELPoint p : board.EnumerateCells()) seen.push_back(p);
    ASSERT_EQ(seen.size(), 225u);
    EXPECT_EQ(seen[0], QELPoint(0, 0));
    EXPECT_EQ(seen[1], QELPoint(1, 0));
    EXPECT_EQ(seen[2], QELPoint(2, 0));
    EXPECT_EQ(seen[15], QELPoint(0, 1));
    EXPECT_EQ(seen[224], QELPoint(14, 14));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], QELPoint(static_cast<int>(i % 15), static_cast<int>(i / 15)));
        EXPECT_EQ(seen[i].LengMy, -1);
        EXPECT_EQ(seen[i].LengOp, -1);
    }
    // A new walk starts again at (0, 0).
    EXPECT_EQ(*board.EnumerateCells().begin(), QELPoint(0, 0));
    int count = 0;
    // A board of size 0 is allowed, unlike a negative one, and its walk ends at once.
    const QELCells none(0, 0, QelRuleType::Free);
    for ([[maybe_unused]] const QELPoint p : none.EnumerateCells()) ++count;
    EXPECT_EQ(count, 0);
}

TEST_F(CellsTest, CellsToStringWritesOneColumnPerLine) {
    // A free cell is written as 8, O as 0 and X as 1. The place within a line is the row, so the
    // two stones of column 0 change characters 1 and 2 of the first line; 15 cells and the line
    // break make 16 characters.
    const std::string line(15, '8');
    std::string empty;
    for (int i = 0; i < 15; ++i) empty += line + "\n";
    EXPECT_EQ(board.CellsToString(), empty);

    board.AddDomino(Domino(1, 1, 0, 2, 0));  // O at (1, 0), X at (2, 0): both in column 0
    const std::string text = board.CellsToString();
    EXPECT_EQ(text.substr(0, 16), "801888888888888\n");
    EXPECT_EQ(text.substr(16), empty.substr(16));
}

// Room for a domino: the boards are all taken except the listed free cells.
struct RoomCase {
    const char* name;
    int size;
    std::vector<std::pair<int, int>> free;
    bool room;
};

class RoomForDominoTest : public ::testing::TestWithParam<RoomCase> {
protected:
    // Cases come in two sizes, so the shared size follows the case instead of the fixed 15 of
    // BoardTest.
    void SetUp() override {
        ResetSharedDataStatics();
        Ln_GlMbr::BoardSizeX = GetParam().size;
    }
    void TearDown() override { ResetSharedDataStatics(); }
};

TEST_P(RoomForDominoTest, OnlyTwoFreeNeighboursInsideTheBoardLeaveAMove) {
    const RoomCase& c = GetParam();
    QELCells cells(c.size, c.size, QelRuleType::Free);
    for (int row = 0; row < c.size; ++row)
        for (int col = 0; col < c.size; ++col) cells.SetCellValue(row, col, (row + col) % 2 ? QelDominoType::X : QelDominoType::O);
    for (const auto& [row, col] : c.free) cells.SetCellValue(row, col, QelDominoType::Empty);
    EXPECT_EQ(cells.HasRoomForDomino(), c.room);
}

// The cases without room aim at false neighbours. On 15 columns (5, 14) is number 5 * 15 + 14 = 89
// and (6, 0) is number 90, next to each other in a flat array but not on the board.
INSTANTIATE_TEST_SUITE_P(
    Boards, RoomForDominoTest,
    ::testing::Values(RoomCase{"no free cell", 15, {}, false},
                      RoomCase{"one single free cell", 15, {{7, 7}}, false},
                      RoomCase{"free cells only diagonally apart", 15, {{3, 3}, {4, 4}, {5, 3}, {3, 5}}, false},
                      RoomCase{"free cells two apart in a row", 15, {{6, 2}, {6, 4}}, false},
                      RoomCase{"one pair in a row", 15, {{6, 2}, {6, 3}}, true},
                      RoomCase{"one pair in a column", 15, {{9, 14}, {10, 14}}, true},
                      RoomCase{"a pair in the last row", 15, {{14, 13}, {14, 14}}, true},
                      RoomCase{"a pair in the first column", 15, {{0, 0}, {1, 0}}, true},
                      RoomCase{"a pair only across the left and right edges", 15, {{5, 0}, {5, 14}}, false},
                      RoomCase{"a pair only across the top and bottom edges", 15, {{0, 8}, {14, 8}}, false},
                      RoomCase{"the end of a row and the start of the next", 15, {{5, 14}, {6, 0}}, false},
                      RoomCase{"all four corners", 25, {{0, 0}, {0, 24}, {24, 0}, {24, 24}}, false},
                      RoomCase{"one pair on the big board", 25, {{24, 23}, {24, 24}}, true},
                      RoomCase{"across the big board's edge", 25, {{24, 12}, {0, 12}, {12, 0}, {12, 24}}, false}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return test::Readable(info.param.name); });

// The fixture the draw tests of every layer build on: full, no line of five anywhere,
// one free cell; with any one domino left out there is room again.
TEST_F(CellsTest, TheFullBoardFixtureHasNoLineAndNoRoom) {
    // Both sizes have an odd number of cells, so one is left over: 225 cells take 112 dominoes and
    // 625 take 312.
    for (const int n : {15, 25}) {
        Ln_GlMbr::BoardSizeX = n;
        QELCells cells(n, n, QelRuleType::Free);
        const auto dominoes = test::FullBoardDominoes(n);
        ASSERT_EQ(static_cast<int>(dominoes.size()), (n * n - 1) / 2);
        int move = 0;
        for (const auto& d : dominoes) {
            EXPECT_TRUE(cells.HasRoomForDomino()) << "before move " << move + 1;
            ++move;
            auto domino = Domino(move, d.oRow, d.oCol, d.xRow, d.xCol, move % 2 ? QelDominoType::X : QelDominoType::O);
            ASSERT_TRUE(cells.IsSetDomino(domino)) << "move " << move;
            ASSERT_TRUE(cells.AddDomino(domino));
            std::shared_ptr<QELLine> line;
            bool winX = false, win0 = false;
            // Tested after each move and not just at the end, so that no earlier position on the
            // way to the draw is already won.
            ASSERT_FALSE(cells.CheckForWin(*domino, line, winX, win0)) << "move " << move << " of " << n;
        }
        EXPECT_FALSE(cells.HasRoomForDomino());
        EXPECT_EQ(cells.GetCellValue(n - 1, n - 1), QelDominoType::Empty);
        // Numbers start at 1, so half the last one names a domino from the middle of the game, 56
        // of 112. Its two cells are neighbours, which makes room again.
        cells.RemoveDomino(cells.GetDomino(move / 2));
        EXPECT_TRUE(cells.HasRoomForDomino());
    }
}

}  // namespace
}  // namespace qel
