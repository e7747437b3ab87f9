// Line counting, the scores built on it and win detection: the QELCells operations
// that look along the four axes.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "rules/QELCells.h"

namespace qel {

namespace {
// CalcScoreNear returns this when none of the four neighbours is free. It is the largest int32, so
// adding even 1 to it would overflow.
constexpr std::int32_t kNoFreeNeighbour = std::numeric_limits<std::int32_t>::max();
}

// Steps k = 1 to gameSize_ - 1 away from start, so the start cell is never read or counted and a
// run is capped at gameSize_ - 1. With gameSize_ 5 and X, X, Empty ahead, X gets 2 stones and an
// open end.
QELCells::Run QELCells::WalkRun(const QELPoint& start, std::int32_t dx, std::int32_t dy,
                                QelDominoType DType) const {
    Run run{0, false};
    for (std::int32_t k = 1; k < gameSize_; ++k) {
        const QelDominoType value = GetCellValue(start.X + k * dx, start.Y + k * dy);
        if (value != DType) {
            run.openEnd = value == QelDominoType::Empty;
            return run;
        }
        ++run.stones;
    }
    // The cap ended the walk, so the cell beyond was not looked at and openEnd stays false.
    return run;
}

std::int32_t QELCells::CountStonesInDirection(const QELPoint& start, std::int32_t dx, std::int32_t dy,
                                              QelDominoType DType) const {
    return WalkRun(start, dx, dy, DType).stones;
}

std::int32_t QELCells::CountStonesInDirectionExt(const QELPoint& start, std::int32_t dx, std::int32_t dy,
                                                 QelDominoType DType) const {
    const Run run = WalkRun(start, dx, dy, DType);
    return run.stones + (run.openEnd ? 1 : 0);
}

QELLineScores QELCells::CalcScoresOutside(const QELPoint& location) const {
    QELLineScores best;
    for (const Axis& axis : kAxes) {
        // A fresh sum for each axis: the two opposite directions add up, but runs on different
        // axes never do.
        QELLineScores axisSum;
        for (const std::int32_t sign : {-1, 1}) {
            const std::int32_t dx = sign * axis.dx;
            const std::int32_t dy = sign * axis.dy;
            // Reading by coordinates through GetCellValue, not by flat index, lets location lie
            // outside the grid.
            AddRun(axisSum, WalkStones([&](std::int32_t k) {
                       return GetCellValue(location.X + k * dx, location.Y + k * dy);
                   }));
        }
        KeepLongest(best, axisSum);
    }
    return best;
}

std::int32_t QELCells::CalcScore(const QELPoint& location, QelDominoType DType) const {
    if (DType == QelDominoType::X || DType == QelDominoType::O) return CalcScores(location).Score(DType);
    std::int32_t best = 0;
    for (const Axis& axis : kAxes) {
        best = std::max(best, CountStonesInDirection(location, -axis.dx, -axis.dy, DType) +
                                  CountStonesInDirection(location, axis.dx, axis.dy, DType));
    }
    return best;
}

std::int32_t QELCells::CalcScoreExt(const QELPoint& location, QelDominoType DType) const {
    if (DType == QelDominoType::X || DType == QelDominoType::O) return CalcScores(location).Ext(DType);
    std::int32_t best = 0;
    for (const Axis& axis : kAxes) {
        // Each side may add one free end: two stones with an open end and one blocked stone give 3
        // + 1 = 4.
        best = std::max(best, CountStonesInDirectionExt(location, -axis.dx, -axis.dy, DType) +
                                  CountStonesInDirectionExt(location, axis.dx, axis.dy, DType));
    }
    return best;
}

// Rates DType at location by the best reply left to the opponent on the four adjacent cells; lower
// means less for the opponent. It changes the board while it runs, so it is not const, and every
// path after the trial stone must reach the restore.
std::int32_t QELCells::CalcScoreNear(const QELPoint& location, QelDominoType DType) {
    if (numMove_ == 0) return 0;
    const QelDominoType opponent = GetOpponentDType(DType);
    // The trial stone is taken back by restoring what the cell held; the callers only
    // pass free cells, so that is Empty.
    const QelDominoType before = GetCellValue(location);
    SetCellValue(location, DType);
    std::int32_t cheapest = kNoFreeNeighbour;
    const QELPoint neighbours[4] = {{location.X + 1, location.Y},
                                    {location.X, location.Y + 1},
                                    {location.X - 1, location.Y},
                                    {location.X, location.Y - 1}};
    for (const QELPoint& n : neighbours) {
        // The + 1 counts the opponent's own stone on n. Free neighbours with Ext 2 and 4 give 3,
        // the minimum.
        if (GetCellValue(n) == QelDominoType::Empty) cheapest = std::min(cheapest, CalcScores(n).Ext(opponent) + 1);
    }
    SetCellValue(location, before);
    return cheapest;
}

void QELCells::ThrowNoOpponent(QelDominoType myDType) {
    throw std::invalid_argument(
        fmt::format("{} has no opponent: only X and O are sides", QelDominoTypeName(myDType)));
}

std::shared_ptr<QELLine> QELCells::GetwinLine(QelDominoType DType, const QELPoint& location) const {
    const std::int32_t x = location.X;
    const std::int32_t y = location.Y;
    for (const Axis& axis : kAxes) {
        const std::int32_t a = CountStonesInDirection(location, -axis.dx, -axis.dy, DType);
        const std::int32_t b = CountStonesInDirection(location, axis.dx, axis.dy, DType);
        // The stone on location is not in a or b, hence gameSize_ - 1. With column 3, a = 1 and b
        // = 3 along a row, the line runs from column 6 to column 2, five cells.
        if (a + b >= gameSize_ - 1) {
            // Start: the far end in the positive direction; end: the far end in the negative one.
            return std::make_shared<QELLine>(DType, x + b * axis.dx, x - a * axis.dx, y + b * axis.dy,
                                             y - a * axis.dy);
        }
    }
    // Without a win the result is a line of zeros, not null, so callers must establish the win
    // first.
    return std::make_shared<QELLine>(DType, 0, 0, 0, 0);
}

bool QELCells::CheckForWin(const QELDomino& domino, std::shared_ptr<QELLine>& line, bool& isWinX,
                           bool& isWin0) const {
    const QELPoint pX(domino.RowX, domino.ColX);
    const QELPoint p0(domino.Row0, domino.Col0);
    line = nullptr;
    isWinX = CalcScore(pX, QelDominoType::X) >= gameSize_ - 1;
    isWin0 = CalcScore(p0, QelDominoType::O) >= gameSize_ - 1;
    if (!isWinX && !isWin0) return false;
    // A domino that makes five for both sides wins for the side that did not lay it.
    if (isWin0 && domino.Owner == QelDominoType::X) isWinX = false;
    if (isWinX && domino.Owner == QelDominoType::O) isWin0 = false;
    line = isWinX ? GetwinLine(QelDominoType::X, pX) : GetwinLine(QelDominoType::O, p0);
    return true;
}

}  // namespace qel
