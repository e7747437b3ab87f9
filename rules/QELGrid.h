#pragma once
// The cells of a board, stored row by row inside a frame of None cells as wide as the
// longest run a line count can walk (four cells). A count that starts inside the grid
// therefore never needs a bounds test: it runs into the frame, which reads None like
// any position outside the board.
#include <cstdint>
#include <vector>

#include "rules/QelDominoType.h"

namespace qel {

class QELGrid {
public:
    static constexpr std::int32_t Frame = 4;

    QELGrid(std::int32_t rows, std::int32_t cols)
        : rows_(rows), cols_(cols), stride_(cols + 2 * Frame),
          cells_(static_cast<std::size_t>((rows + 2 * Frame) * stride_), QelDominoType::None) {
        Fill(QelDominoType::Empty);
    }

    std::int32_t Rows() const { return rows_; }
    std::int32_t Cols() const { return cols_; }

    bool Contains(std::int32_t row, std::int32_t col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    // Unchecked access: the caller has tested Contains (or stays within the frame).
    QelDominoType operator()(std::int32_t row, std::int32_t col) const { return cells_[Index(row, col)]; }
    QelDominoType& operator()(std::int32_t row, std::int32_t col) { return cells_[Index(row, col)]; }

    // Flat addressing for the line counts: a step (dRow, dCol) is Offset(dRow, dCol).
    std::int32_t Index(std::int32_t row, std::int32_t col) const { return (row + Frame) * stride_ + col + Frame; }
    std::int32_t Offset(std::int32_t dRow, std::int32_t dCol) const { return dRow * stride_ + dCol; }
    const QelDominoType* Data() const { return cells_.data(); }

    // Sets every cell of the grid (not the frame).
    void Fill(QelDominoType value) {
        for (std::int32_t r = 0; r < rows_; ++r)
            for (std::int32_t c = 0; c < cols_; ++c) (*this)(r, c) = value;
    }

    friend bool operator==(const QELGrid&, const QELGrid&) = default;

private:
    std::int32_t rows_;
    std::int32_t cols_;
    std::int32_t stride_;
    std::vector<QelDominoType> cells_;
};

}  // namespace qel
