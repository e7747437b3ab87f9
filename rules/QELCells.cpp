/*
 * Keeps the board's cell grid and its domino list in step: adding a domino writes both halves into
 * the grid, removing it frees them. Placement is tested separately, so a caller runs IsSetDomino
 * before AddDomino, which does not look at whether the cells are occupied. The move number taken
 * from the last added domino is what GetLastMove later searches the list for. The cell iterator
 * holds only a pointer to the board and its position, and asks the board for its sizes at each
 * step.
 */
#include "rules/QELCells.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace qel {

namespace {
// Runs in the constructor's initializer list, so a negative size throws before the grid is built.
// Zero is accepted.
QELGrid MakeGrid(std::int32_t rows, std::int32_t cols) {
    if (rows < 0 || cols < 0) {
        throw std::invalid_argument(fmt::format("board size {} x {} is negative", rows, cols));
    }
    return QELGrid(rows, cols);
}
}  // namespace

QELCellRange::Iterator::Iterator(const QELCells* cells) : cells_(cells) {}

QELCellRange::Iterator& QELCellRange::Iterator::operator++() {
    // With 3 columns, (2,0) is followed by (0,1).
    if (++x_ >= cells_->SizeCol()) {
        x_ = 0;
        ++y_;
    }
    return *this;
}

bool QELCellRange::Iterator::AtEnd() const {
    // The null test comes first because a default-made iterator has no board to ask. The column
    // test covers a 3 x 0 board, where y_ = 0 is still below 3 and a point would otherwise be
    // yielded.
    return cells_ == nullptr || y_ >= cells_->SizeRow() || cells_->SizeCol() <= 0;
}

QELCells::QELCells(std::int32_t NsizeRow, std::int32_t NsizeCol, QelRuleType Nrule)
    : grid_(MakeGrid(NsizeRow, NsizeCol)), rule_(Nrule) {
    ResetCells();
}

void QELCells::ResetCells() {
    grid_.Fill(QelDominoType::Empty);
    dominoList_.clear();
}

bool QELCells::IsSetDomino(const DominoPtr& domino) const {
    if (!domino) return false;
    if (!CheckIndex(domino->Row0, domino->Col0) || !CheckIndex(domino->RowX, domino->ColX)) return false;
    return GetCellValue(domino->Row0, domino->Col0) == QelDominoType::Empty &&
           GetCellValue(domino->RowX, domino->ColX) == QelDominoType::Empty;
}

bool QELCells::AddDomino(const DominoPtr& domino) {
    if (!domino) return false;
    // Pointers are compared, so a separate object with the same cells and number is not caught
    // here.
    if (std::find(dominoList_.begin(), dominoList_.end(), domino) != dominoList_.end()) return false;
    // Only a damaged saved game can bring a half outside the grid; refusing it here keeps
    // the list and the cells telling the same story.
    if (!CheckIndex(domino->Row0, domino->Col0) || !CheckIndex(domino->RowX, domino->ColX)) return false;
    dominoList_.push_back(domino);
    grid_(domino->Row0, domino->Col0) = QelDominoType::O;
    grid_(domino->RowX, domino->ColX) = QelDominoType::X;
    // The number is taken as it is, even if lower: adding move 5 and then move 3 leaves 3.
    numMove_ = domino->NumMove;
    return true;
}

// numMove_ is left alone, so GetLastMove returns nullptr after the newest domino is removed,
// unless another listed one bears that number.
bool QELCells::RemoveDomino(const DominoPtr& domino) {
    if (!domino) return false;
    const auto found = std::find(dominoList_.begin(), dominoList_.end(), domino);
    if (found == dominoList_.end()) return false;
    dominoList_.erase(found);
    SetCellValue(domino->Row0, domino->Col0, QelDominoType::Empty);
    SetCellValue(domino->RowX, domino->ColX, QelDominoType::Empty);
    return true;
}

bool QELCells::HasRoomForDomino() const {
    // Looking only at the next row and next column is enough, as each adjacent pair is met from
    // its lower-indexed cell. Past the last row or column GetCellValue gives None, which never
    // counts as free.
    for (std::int32_t r = 0; r < SizeRow(); ++r)
        for (std::int32_t c = 0; c < SizeCol(); ++c)
            if (grid_(r, c) == QelDominoType::Empty &&
                (GetCellValue(r + 1, c) == QelDominoType::Empty || GetCellValue(r, c + 1) == QelDominoType::Empty))
                return true;
    return false;
}

QELCells::DominoPtr QELCells::GetDomino(std::int32_t numMove) const {
    const auto found = std::find_if(dominoList_.begin(), dominoList_.end(),
                                    [numMove](const DominoPtr& d) { return d->NumMove == numMove; });
    return found == dominoList_.end() ? nullptr : *found;
}

QELCells::DominoPtr QELCells::GetLastMove() const { return GetDomino(numMove_); }

std::string QELCells::CellsToString() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(SizeRow() * (SizeCol() * 2 + 1)));
    for (std::int32_t i = 0; i < SizeRow(); ++i) {
        for (std::int32_t j = 0; j < SizeCol(); ++j) {
            text += fmt::format("{}", static_cast<std::int32_t>(GetCellValue(j, i)));
        }
        text += '\n';
    }
    return text;
}

}  // namespace qel
