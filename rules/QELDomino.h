#pragma once
// One domino: an X half and an O half on two cells, the side that laid it and its move
// number. Nothing here keeps the halves adjacent or inside the grid: the board's
// placement test does. Dominoes are shared and compared by identity, never by value.
#include <cstdint>
#include <string_view>

#include "rules/QELPoint.h"
#include "rules/QelDominoType.h"

namespace qel {

class QELDomino {
public:
    std::int32_t NumMove = 0;
    std::int32_t RowX = 0;
    std::int32_t ColX = 0;
    std::int32_t Row0 = 0;
    std::int32_t Col0 = 0;
    QelDominoType Owner = QelDominoType::O;

    // A tap's domino (0, None) or the computer's no-move marker (0, Empty).
    QELDomino(std::int32_t numMove, QelDominoType owner);
    // Owner from a flag; tt carries nothing.
    QELDomino(std::int32_t numMove, bool isX, std::int32_t tt);
    // (X1, Y1) gets the DType half, (X2, Y2) the other one; Owner = DType.
    QELDomino(std::int32_t numMove, std::int32_t X1, std::int32_t Y1, QelDominoType DType,
              std::int32_t X2, std::int32_t Y2);
    // The saved game's order: per half the column before the row, the O half first.
    // An unknown owner text leaves Owner at O.
    QELDomino(std::int32_t numMove, std::int32_t pCol0, std::int32_t pRow0,
              std::string_view DTypeStr, std::int32_t PColX, std::int32_t PRowX);

    bool GetIsX() const { return Owner == QelDominoType::X; }

    // Both halves from a tapped cell index and an orientation code 1..4 (with N =
    // Ln_GlMbr::BoardSizeX): 1 O on the cell, X right of it; 2 the reverse; 3 X on the
    // cell, O one row up; 4 the reverse. Any other code leaves the domino unchanged.
    // No bounds test: a half past the last row or column is refused when placed.
    void SetDominoByiCell(std::int32_t iCell, std::int32_t Orient);

    // The anchor (the half with the smaller row, or in one row the smaller column) and
    // the orientation code that SetDominoByiCell would need to rebuild this domino.
    QELPoint GetAnchor() const;
    std::int32_t GetOrient() const;

    // Alias names of the coordinates (хХ and х0 start with a Cyrillic ha); the rest of
    // the code uses RowX, ColX, Row0 and Col0.
    std::int32_t& хХ() { return RowX; }
    std::int32_t хХ() const { return RowX; }
    std::int32_t& yX() { return ColX; }
    std::int32_t yX() const { return ColX; }
    std::int32_t& х0() { return Row0; }
    std::int32_t х0() const { return Row0; }
    std::int32_t& y0() { return Col0; }
    std::int32_t y0() const { return Col0; }
};

}  // namespace qel
