#include "ai/QELEasyAI.h"

#include <vector>

namespace qel {

namespace {
bool NearAStone(const QELCells& cells, std::int32_t row, std::int32_t col) {
    for (std::int32_t dr = -2; dr <= 2; ++dr) {
        for (std::int32_t dc = -2; dc <= 2; ++dc) {
            const QelDominoType v = cells.GetCellValue(row + dr, col + dc);
            if (v == QelDominoType::X || v == QelDominoType::O) return true;
        }
    }
    return false;
}
}  // namespace

QELAI::DominoPtr QELEasyAI::GetLastMove(const DominoPtr& domino) {
    SetNumMove(domino);
    if (std::bernoulli_distribution(SlipChance)(Random())) {
        if (DominoPtr slip = Slip()) return slip;
    }
    return SelectBestCell(CurType());
}

QELAI::DominoPtr QELEasyAI::Slip() {
    const QELCells& cells = Cells();
    const bool bare = cells.DominoList().empty();
    std::vector<QELPoint> choices;
    for (const QELPoint p : cells.EnumerateCells()) {
        if (cells.GetCellValue(p) != QelDominoType::Empty || cells.isSinglCell(p)) continue;
        if (bare ? (p.X == cells.SizeRow() / 2 && p.Y == cells.SizeCol() / 2) : NearAStone(cells, p.X, p.Y))
            choices.push_back(p);
    }
    if (choices.empty()) return nullptr;
    const QELPoint own = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(Random())];
    std::vector<QELPoint> others;
    for (const QELPoint n : {QELPoint(own.X + 1, own.Y), QELPoint(own.X, own.Y + 1), QELPoint(own.X - 1, own.Y),
                             QELPoint(own.X, own.Y - 1)}) {
        if (cells.GetCellValue(n) == QelDominoType::Empty) others.push_back(n);
    }
    const QELPoint other = others[std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(Random())];
    return std::make_shared<QELDomino>(NumMove(), own.X, own.Y, CurType(), other.X, other.Y);
}

}  // namespace qel
