/*
 * Fills in and reads back the two halves of a domino. The constructors differ only in how they
 * take the coordinates and the owner; the two short ones leave both halves at (0, 0).
 * SetDominoByiCell then places the halves from a cell index and an orientation, and GetAnchor and
 * GetOrient recover that pair from the coordinates.
 */
#include "rules/QELDomino.h"

#include <algorithm>

#include "state/Ln_GlMbr.h"

namespace qel {

QELDomino::QELDomino(std::int32_t numMove, QelDominoType owner) : NumMove(numMove), Owner(owner) {}

QELDomino::QELDomino(std::int32_t numMove, bool isX, std::int32_t /*tt*/)
    : NumMove(numMove), Owner(isX ? QelDominoType::X : QelDominoType::O) {}

QELDomino::QELDomino(std::int32_t numMove, std::int32_t X1, std::int32_t Y1, QelDominoType DType,
                     std::int32_t X2, std::int32_t Y2)
    : NumMove(numMove), Owner(DType) {
    if (DType == QelDominoType::X) {
        RowX = X1, ColX = Y1, Row0 = X2, Col0 = Y2;
    } else {
        Row0 = X1, Col0 = Y1, RowX = X2, ColX = Y2;
    }
}

QELDomino::QELDomino(std::int32_t numMove, std::int32_t pCol0, std::int32_t pRow0,
                     std::string_view DTypeStr, std::int32_t PColX, std::int32_t PRowX)
    : NumMove(numMove), RowX(PRowX), ColX(PColX), Row0(pRow0), Col0(pCol0),
      Owner(QelDominoTypeFromName(DTypeStr).value_or(QelDominoType::O)) {}

void QELDomino::SetDominoByiCell(std::int32_t iCell, std::int32_t Orient) {
    // With n = 10, cell 23 is row 2, column 3; code 1 puts O at (2, 3) and X at (2, 4), which
    // GetOrient reads back as 1.
    const std::int32_t n = Ln_GlMbr::BoardSizeX;
    // Guards the division and remainder below against a zero size.
    if (n <= 0) return;
    const std::int32_t r = iCell / n;
    const std::int32_t c = iCell % n;
    switch (Orient) {
        case 1: RowX = r, ColX = c + 1, Row0 = r, Col0 = c; break;
        case 2: RowX = r, ColX = c, Row0 = r, Col0 = c + 1; break;
        case 3: RowX = r, ColX = c, Row0 = r + 1, Col0 = c; break;
        case 4: RowX = r + 1, ColX = c, Row0 = r, Col0 = c; break;
        default: break;
    }
}

QELPoint QELDomino::GetAnchor() const {
    if (RowX == Row0) return {Row0, std::min(ColX, Col0)};
    if (RowX < Row0) return {RowX, ColX};
    return {Row0, Col0};
}

std::int32_t QELDomino::GetOrient() const {
    // Columns are compared only within one row, so the code is meaningful only for adjacent
    // halves.
    if (RowX == Row0) return Col0 < ColX ? 1 : 2;
    return RowX < Row0 ? 3 : 4;
}

}  // namespace qel
