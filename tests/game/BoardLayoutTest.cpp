// Figures of the board drawing, the piece registry's placement and the texture names.
#include "game/LnCellBehaviour.h"
#include "game/LnGameMain.h"
#include "game/QELDominoBehaviour.h"
#include "game/QELUIDominos.h"
#include "rules/QELDomino.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Checks pure layout arithmetic: static helpers of the board, cell and piece classes are called
// with literal numbers and compared with fixed results, with no scene loaded. A cell index is row
// * N + column, column growing along x and row along y, so row 0 is the bottom row. A domino is
// described by its anchor, the left or lower of its two cells, and an orientation from 1 to 4 that
// says where the X half lies. Placement, piece position, marker rotation and texture name all rest
// on that same numbering, so changing it in one helper breaks the agreement with the others.
TEST(BoardLayout, TwelveUnitColliderOnFifteenBoard) {
    const float s = LnGameMain::CellPitch(12, 15);
    EXPECT_FLOAT_EQ(s, 0.8f);
    // The offset of cell 0 depends on the board size as well as the pitch: here it is 0.333 of a
    // pitch (0.2664 / 0.8), on the 25 board below 0.9 of one.
    const engine::Vec3 origin = LnGameMain::CellPosition(0, 0, s, 15);
    EXPECT_NEAR(origin.x, -0.2664f, 1e-4f);
    EXPECT_NEAR(origin.y, -0.2664f, 1e-4f);
    EXPECT_EQ(origin.z, 0.f);
}

TEST(BoardLayout, NeighboursAreOnePitchApartOnBothBoards) {
    for (int N : {15, 25}) {
        const float s = LnGameMain::CellPitch(9.7f, N);
        const engine::Vec3 a = LnGameMain::CellPosition(3, 4, s, N);
        const engine::Vec3 right = LnGameMain::CellPosition(3, 5, s, N);
        const engine::Vec3 up = LnGameMain::CellPosition(4, 4, s, N);
        EXPECT_NEAR(right.x - a.x, s, 1e-5f);
        EXPECT_NEAR(up.y - a.y, s, 1e-5f);
        EXPECT_NEAR(right.y, a.y, 1e-6f);
    }
    EXPECT_NEAR(LnGameMain::CellPosition(0, 0, 1, 25).x, -0.9f, 1e-6f);
}

// The first half of a suffix is the row (B for row 0, T for row N - 1), the second the column (R
// for column 0, L for column N - 1), and X stands for a place between the ends. Cell 215 on the 15
// board is row 14, column 5, hence _T_X.
struct SuffixCase {
    int N, cell;
    const char* suffix;
};

class CellSuffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(CellSuffix, FromThePlaceOnTheEdge) {
    const SuffixCase& c = GetParam();
    EXPECT_EQ(LnCellBehaviour::EdgeSuffix(c.cell, c.N), c.suffix) << "N=" << c.N << " cell " << c.cell;
}

// Inner cells such as 112, which is (7, 7), get no suffix, and neither does a corner on a board
// size other than 15 or 25. The generated names must stay unique, so a pair of N and cell may be
// listed only once.
INSTANTIATE_TEST_SUITE_P(
    BothBoards, CellSuffix,
    ::testing::Values(SuffixCase{15, 0, "_B_R"}, SuffixCase{15, 7, "_B_X"}, SuffixCase{15, 14, "_B_L"},
                      SuffixCase{15, 15, "_X_R"}, SuffixCase{15, 29, "_X_L"}, SuffixCase{15, 112, ""},
                      SuffixCase{15, 210, "_T_R"}, SuffixCase{15, 215, "_T_X"}, SuffixCase{15, 224, "_T_L"},
                      SuffixCase{25, 0, "_B_R"}, SuffixCase{25, 24, "_B_L"}, SuffixCase{25, 25, "_X_R"},
                      SuffixCase{25, 575, "_X_R"}, SuffixCase{25, 49, "_X_L"}, SuffixCase{25, 312, ""},
                      SuffixCase{25, 600, "_T_R"}, SuffixCase{25, 601, "_T_X"}, SuffixCase{25, 623, "_T_X"},
                      SuffixCase{25, 624, "_T_L"}, SuffixCase{19, 0, ""}),
    [](const auto& info) { return "Board" + std::to_string(info.param.N) + "Cell" + std::to_string(info.param.cell); });

TEST(CellTexture, ThemesGiveGlassOrAChessboard) {
    EXPECT_EQ(LnCellBehaviour::ThemeName(0, 1), "cell_Glass");
    EXPECT_EQ(LnCellBehaviour::ThemeName(1, 2), "cell_Glass");
    EXPECT_EQ(LnCellBehaviour::ThemeName(0, 3), "cell_Black");
    EXPECT_EQ(LnCellBehaviour::ThemeName(1, 3), "cell_White");
    // With an odd N the parity of the index equals that of row + column, so colours also alternate
    // from one row to the next.
    EXPECT_EQ(LnCellBehaviour::ThemeName(15, 3), "cell_White");   // (1, 0) on the 15 board
    EXPECT_EQ(LnCellBehaviour::ThemeName(16, 3), "cell_Black");
}

// Input is the cell of the X half and of the O half; expected are the anchor's row and column and
// the orientation. The anchor is kept as a pair because its index differs by board: (3, 4) is 49
// on 15 and 79 on 25.
struct PlacementCase {
    int rowX, colX, row0, col0;
    int anchorRow, anchorCol, orientation;
};

class RegistryPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RegistryPlacement, AnchorIsTheLeftOrLowerCell) {
    const PlacementCase& c = GetParam();
    for (int N : {15, 25}) {
        QELDomino d(0, QelDominoType::None);
        d.RowX = c.rowX;
        d.ColX = c.colX;
        d.Row0 = c.row0;
        d.Col0 = c.col0;
        const auto place = QELUIDominos::PlacementOf(d, N);
        EXPECT_EQ(place.anchor, c.anchorRow * N + c.anchorCol);
        EXPECT_EQ(place.orientation, c.orientation);
    }
}

INSTANTIATE_TEST_SUITE_P(Orientations, RegistryPlacement,
                         ::testing::Values(PlacementCase{3, 5, 3, 4, 3, 4, 1},   // X right
                                           PlacementCase{3, 4, 3, 5, 3, 4, 2},   // X left
                                           PlacementCase{6, 2, 7, 2, 6, 2, 3},   // X below
                                           PlacementCase{7, 2, 6, 2, 6, 2, 4},   // X above
                                           PlacementCase{0, 0, 1, 0, 0, 0, 3},
                                           PlacementCase{14, 14, 14, 13, 14, 13, 1}),
                         [](const auto& info) {
                             // Coordinates must not be negative here, since a minus sign is not
                             // valid in a test name.
                             const PlacementCase& c = info.param;
                             // Through fmt: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
                             // "text" + std::string.
                             return fmt::format("X{}_{}O{}_{}", c.rowX, c.colX, c.row0, c.col0);
                         });

// The round trip: a domino built from a cell and an orientation must give both back.
TEST(RegistryPlacement, RebuildsEveryTappedDomino) {
    for (int N : {15, 25}) {
        // SetDominoByiCell is given no board size, unlike PlacementOf, so the shared one has to
        // match N before a domino is built.
        Ln_GlMbr::BoardSizeX = N;
        for (int k = 1; k <= 4; ++k)
            for (int cell : {0, N + 3, N * (N - 2) + 5}) {
                // The three cells are (0, 0), (1, 3) and (N - 2, 5), which leave room to the right
                // and above for the second half in every orientation.
                QELDomino d(0, QelDominoType::None);
                d.SetDominoByiCell(cell, k);
                const auto place = QELUIDominos::PlacementOf(d, N);
                EXPECT_EQ(place.anchor, cell) << "N=" << N << " k=" << k;
                EXPECT_EQ(place.orientation, k) << "N=" << N << " cell " << cell;
            }
    }
    // This static outlives the test, so it is left at a fixed 25 rather than at a value saved
    // beforehand.
    Ln_GlMbr::BoardSizeX = 25;
}

// The given cell is the anchor, so the centre lies half a pitch towards the other cell: 0.4 along
// x for orientations 1 and 2, along y for 3 and 4. Swapping the X and O halves does not move the
// piece.
TEST(PiecePosition, CentredBetweenItsTwoCells) {
    const engine::Vec3 scale{1.6f, 0.8f, 0.02f};
    const engine::Vec3 cell{2, 3, 0};
    for (int k : {1, 2}) {
        const engine::Vec3 p = QELUIDominos::PiecePosition(cell, k, scale);
        EXPECT_FLOAT_EQ(p.x, 2.4f);
        EXPECT_FLOAT_EQ(p.y, 3);
        EXPECT_FLOAT_EQ(p.z, 0.02f);
    }
    for (int k : {3, 4}) {
        const engine::Vec3 p = QELUIDominos::PiecePosition(cell, k, scale);
        EXPECT_FLOAT_EQ(p.x, 2);
        EXPECT_FLOAT_EQ(p.y, 3.4f);
    }
}

// Orientations 1 and 2, like 3 and 4, cover the same cells with the halves swapped, so their
// angles differ by 180.
TEST(PiecePosition, MarkersTurnForTheirOrientation) {
    EXPECT_EQ(QELUIDominos::MarkerRotation(1), 0);
    EXPECT_EQ(QELUIDominos::MarkerRotation(2), 180);
    EXPECT_EQ(QELUIDominos::MarkerRotation(3), 270);
    EXPECT_EQ(QELUIDominos::MarkerRotation(4), 90);
}

TEST(PieceTexture, LookAndOrientationInTheName) {
    EXPECT_EQ(QELDominoBehaviour::TextureName(1, 2), "Domino_T1_O2");
    EXPECT_EQ(QELDominoBehaviour::TextureName(2, 4), "Domino_T2_O4");
    EXPECT_EQ(QELDominoBehaviour::TextureName(5, 1), "Domino_T5_O1");
    // A stored look outside 1 to 5 is drawn as the first look, never as a missing picture.
    EXPECT_EQ(QELDominoBehaviour::TextureName(7, 3), "Domino_T1_O3");
    // Only the look falls back; the orientation asked for is kept in the name.
    EXPECT_EQ(QELDominoBehaviour::TextureName(0, 2), "Domino_T1_O2");
    EXPECT_EQ(QELDominoBehaviour::TextureName(-4, 4), "Domino_T1_O4");
}

}  // namespace
}  // namespace qel
