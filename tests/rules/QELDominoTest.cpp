/*
 * Checks the ways a domino gets its two halves, from a tapped cell with an orientation code, from
 * text or from explicit cells, and that a tap can be rebuilt from what the domino reports. Row and
 * column order differs between the constructors, so the tests use distinct numbers that expose a
 * swap. A tap is turned into a row and column by the shared Ln_GlMbr::BoardSizeX, which must be
 * right before SetDominoByiCell runs. The small point, line and type tests fix start values,
 * argument order and enum numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "BoardFixture.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"

namespace qel {
namespace {

using DominoTest = BoardTest;

// One tap with the coordinates it should give. The expected fields go X before O and row before
// column, unlike the column-first text constructor.
struct TapCase {
    std::int32_t size, iCell, orient;
    std::int32_t rowX, colX, row0, col0;
};

// The tapped cell is row iCell / size, column iCell % size. Codes 1 and 2 put the other half one
// column on, with O or X on the tapped cell; codes 3 and 4 put it one row on, with X or O on the
// tapped cell. On size 15, cell 16 is (1, 1), so code 3 gives X (1, 1) and O (2, 1).
TEST_F(DominoTest, SetDominoByiCellMapsTapAndOrientationToBothHalves) {
    const TapCase cases[] = {
        {15, 0, 1, 0, 1, 0, 0},     {15, 0, 2, 0, 0, 0, 1},     {15, 16, 3, 1, 1, 2, 1},
        {15, 16, 4, 2, 1, 1, 1},    {15, 16, 1, 1, 2, 1, 1},    {15, 16, 2, 1, 1, 1, 2},
        // Last column and last row: the second half leaves the grid and is not wrapped.
        {15, 14, 2, 0, 14, 0, 15},  {15, 14, 1, 0, 15, 0, 14},  {15, 224, 3, 14, 14, 15, 14},
        {25, 26, 4, 2, 1, 1, 1},    {25, 624, 1, 24, 25, 24, 24},
    };
    for (const TapCase& c : cases) {
        // Must come before the tap, since the same index means another cell on another size: 26 is
        // (1, 1) on 25 but (1, 11) on 15.
        Ln_GlMbr::BoardSizeX = c.size;
        QELDomino d(0, QelDominoType::None);
        d.SetDominoByiCell(c.iCell, c.orient);
        SCOPED_TRACE(testing::Message() << "N " << c.size << " cell " << c.iCell << " code " << c.orient);
        EXPECT_EQ(d.RowX, c.rowX);
        EXPECT_EQ(d.ColX, c.colX);
        EXPECT_EQ(d.Row0, c.row0);
        EXPECT_EQ(d.Col0, c.col0);
        EXPECT_EQ(d.NumMove, 0);
        EXPECT_EQ(d.Owner, QelDominoType::None);
    }
}

TEST_F(DominoTest, SetDominoByiCellIgnoresUnknownOrientation) {
    for (std::int32_t code : {0, 5, -1}) {
        // X starts on (1, 2) and O on (1, 3). Cell 16 is (1, 1), and no valid code would leave
        // Col0 at 3 there, so a write would show.
        QELDomino d(3, 1, 2, QelDominoType::X, 1, 3);
        d.SetDominoByiCell(16, code);
        EXPECT_EQ(d.RowX, 1);
        EXPECT_EQ(d.ColX, 2);
        EXPECT_EQ(d.Row0, 1);
        EXPECT_EQ(d.Col0, 3);
    }
}

TEST_F(DominoTest, AnchorAndOrientationRebuildTheTappedDomino) {
    for (std::int32_t code = 1; code <= 4; ++code) {
        QELDomino tapped(0, QelDominoType::None);
        // 37 is 2 * 15 + 7, so the anchor's X is row 2 and its Y is column 7. The anchor is the
        // tapped cell whichever half lies on it: O for codes 1 and 4, X for 2 and 3.
        tapped.SetDominoByiCell(37, code);
        const QELPoint anchor = tapped.GetAnchor();
        EXPECT_EQ(anchor, QELPoint(2, 7)) << "code " << code;
        EXPECT_EQ(tapped.GetOrient(), code);
        QELDomino rebuilt(0, QelDominoType::None);
        // Anchor and code together carry the whole domino, as long as the factor equals the board
        // size the tap was made with.
        rebuilt.SetDominoByiCell(anchor.X * 15 + anchor.Y, tapped.GetOrient());
        EXPECT_EQ(std::tie(rebuilt.RowX, rebuilt.ColX, rebuilt.Row0, rebuilt.Col0),
                  std::tie(tapped.RowX, tapped.ColX, tapped.Row0, tapped.Col0));
    }
}

TEST_F(DominoTest, TextConstructorReadsOwnerByExactNameAndColumnsBeforeRows) {
    // A name must match in case and spaces. One that does not becomes O without an error, whereas
    // QelDominoTypeFromName returns no value for a lower-case x.
    const std::pair<std::string, QelDominoType> owners[] = {
        {"X", QelDominoType::X},      {"O", QelDominoType::O},    {"Empty", QelDominoType::Empty},
        {"None", QelDominoType::None}, {"x", QelDominoType::O},   {" X", QelDominoType::O},
        {"", QelDominoType::O},        {"empty", QelDominoType::O}, {"X ", QelDominoType::O},
    };
    for (const auto& [text, owner] : owners) {
        const QELDomino d(12, 3, 4, text, 5, 6);
        EXPECT_EQ(d.Owner, owner) << "'" << text << "'";
        EXPECT_EQ(d.NumMove, 12);
        EXPECT_EQ(d.Col0, 3);
        EXPECT_EQ(d.Row0, 4);
        EXPECT_EQ(d.ColX, 5);
        EXPECT_EQ(d.RowX, 6);
    }
}

// Both cells are given row first, and the kind names the half on the first one; the second gets
// the opposite kind. The cells (3, 4) and (3, 5) therefore swap halves between o and x.
TEST_F(DominoTest, CandidateConstructorPutsTheOwnKindOnTheFirstCell) {
    const QELDomino o(7, 3, 4, QelDominoType::O, 3, 5);
    EXPECT_EQ(std::tie(o.Row0, o.Col0, o.RowX, o.ColX), std::make_tuple(3, 4, 3, 5));
    EXPECT_EQ(o.Owner, QelDominoType::O);
    EXPECT_EQ(o.NumMove, 7);
    const QELDomino x(7, 3, 4, QelDominoType::X, 3, 5);
    EXPECT_EQ(std::tie(x.RowX, x.ColX, x.Row0, x.Col0), std::make_tuple(3, 4, 3, 5));
    EXPECT_TRUE(x.GetIsX());
    EXPECT_FALSE(o.GetIsX());
}

TEST_F(DominoTest, OwnerConstructorsLeaveCoordinatesAtZero) {
    // Both halves sit on (0, 0), which is a real cell, so zeros alone do not tell that a domino
    // has no place yet.
    const QELDomino marker(0, QelDominoType::Empty);
    EXPECT_EQ(std::tie(marker.RowX, marker.ColX, marker.Row0, marker.Col0), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(marker.Owner, QelDominoType::Empty);
    // The bool picks X for true and O for false; the 99 ends up in neither the owner nor the move
    // number.
    EXPECT_EQ(QELDomino(4, true, 99).Owner, QelDominoType::X);
    EXPECT_EQ(QELDomino(4, false, 99).Owner, QelDominoType::O);
    EXPECT_EQ(QELDomino(4, false, 99).NumMove, 4);
}

// The х names stand for rows and the y names for columns, and they return references, so assigning
// through them changes the domino. The х in хХ and х0 is a Cyrillic letter; a Latin one would be a
// different name.
TEST_F(DominoTest, AliasNamesReadAndWriteTheMainCoordinates) {
    QELDomino d(1, 2, 3, QelDominoType::X, 4, 5);
    EXPECT_EQ(d.хХ(), d.RowX);
    EXPECT_EQ(d.yX(), d.ColX);
    EXPECT_EQ(d.х0(), d.Row0);
    EXPECT_EQ(d.y0(), d.Col0);
    d.хХ() = 10, d.yX() = 11, d.х0() = 12, d.y0() = 13;
    EXPECT_EQ(std::tie(d.RowX, d.ColX, d.Row0, d.Col0), std::make_tuple(10, 11, 12, 13));
}

TEST(QELPointTest, FreshPointIsNotRated) {
    const QELPoint p(3, 4);
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 4);
    EXPECT_EQ(p.LengMy, -1);
    EXPECT_EQ(p.LengOp, -1);
}

TEST(QELLineTest, ConstructorTakesRowsBeforeColumns) {
    // Both rows come first, then both columns, so this line runs from (1, 3) to (2, 4), not from
    // (1, 2) to (3, 4).
    const QELLine line(QelDominoType::O, 1, 2, 3, 4);
    EXPECT_EQ(line.Type, QelDominoType::O);
    EXPECT_EQ(line.RowStart, 1);
    EXPECT_EQ(line.RowEnd, 2);
    EXPECT_EQ(line.ColStart, 3);
    EXPECT_EQ(line.ColEnd, 4);
}

TEST(QelDominoTypeTest, ValuesAndNamesAreFixed) {
    // CellsToString writes cells as these digits, so changing a number changes that text.
    EXPECT_EQ(static_cast<int>(QelDominoType::O), 0);
    EXPECT_EQ(static_cast<int>(QelDominoType::X), 1);
    EXPECT_EQ(static_cast<int>(QelDominoType::Empty), 8);
    EXPECT_EQ(static_cast<int>(QelDominoType::None), 9);
    for (QelDominoType t : {QelDominoType::O, QelDominoType::X, QelDominoType::Empty, QelDominoType::None}) {
        EXPECT_EQ(QelDominoTypeFromName(QelDominoTypeName(t)), t);
    }
    EXPECT_FALSE(QelDominoTypeFromName("x").has_value());
}

}  // namespace
}  // namespace qel
