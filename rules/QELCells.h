#pragma once
// The board: a grid of cells and the list of the dominoes laid on it, with the
// placement test, line counting, the scores the computer opponent builds on, and win
// detection. It knows nothing of turns, players or the screen.
//
// Invariant kept by AddDomino/RemoveDomino: a cell holds X or O exactly when a listed
// domino has that half there, Empty otherwise; no cell ever holds None. Only the line
// scoring and the computer opponent write single cells, for a trial stone that they
// take back before returning.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/QELDomino.h"
#include "rules/QELGrid.h"
#include "rules/QELLine.h"
#include "rules/QELPoint.h"
#include "rules/QelDominoType.h"
#include "rules/QelRuleType.h"

namespace qel {

class QELCells;

// A lazy walk over every cell: the outer loop runs the column Y over the rows count, the
// inner loop the row X over the columns count, so the row index changes fastest:
// (0,0), (1,0), ..., (N-1,0), (0,1), ... The computer opponent depends on this order.
// Each step yields a fresh point with both estimates at -1. The walk reads the board
// as it goes, so the board must outlive it.
class QELCellRange {
public:
    class Iterator {
    public:
        using value_type = QELPoint;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        Iterator() = default;
        explicit Iterator(const QELCells* cells);
        QELPoint operator*() const { return QELPoint(x_, y_); }
        Iterator& operator++();
        void operator++(int) { ++*this; }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.AtEnd(); }

    private:
        bool AtEnd() const;
        const QELCells* cells_ = nullptr;
        std::int32_t x_ = 0;
        std::int32_t y_ = 0;
    };

    explicit QELCellRange(const QELCells* cells) : cells_(cells) {}
    Iterator begin() const { return Iterator(cells_); }
    std::default_sentinel_t end() const { return {}; }

private:
    const QELCells* cells_;
};

// CalcScore and CalcScoreExt of one cell for both stone kinds at once.
struct QELLineScores {
    std::int32_t scoreO = 0;
    std::int32_t scoreX = 0;
    std::int32_t extO = 0;
    std::int32_t extX = 0;
    // kind is X or O.
    std::int32_t Score(QelDominoType kind) const { return kind == QelDominoType::X ? scoreX : scoreO; }
    std::int32_t Ext(QelDominoType kind) const { return kind == QelDominoType::X ? extX : extO; }
};

class QELCells {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;

    // A NsizeRow x NsizeCol board of free cells with no dominoes and NumMove 0.
    // Negative sizes are refused with std::invalid_argument.
    QELCells(std::int32_t NsizeRow, std::int32_t NsizeCol, QelRuleType Nrule);

    // The sizes are fixed when the grid is made, so they are read-only here.
    std::int32_t SizeRow() const { return grid_.Rows(); }
    std::int32_t SizeCol() const { return grid_.Cols(); }
    std::int32_t GameSize() const { return gameSize_; }
    QelRuleType Rule() const { return rule_; }
    // NumMove of the most recently added domino; 0 on a new board, kept by ResetCells.
    std::int32_t NumMove() const { return numMove_; }

    // The dominoes on the board in the order they were added (the list itself).
    const std::vector<DominoPtr>& DominoList() const { return dominoList_; }
    // The grid itself, addressed (row, column).
    const QELGrid& MassiveCells() const { return grid_; }

    // Frees every cell and forgets the dominoes; NumMove stays.
    void ResetCells();

    // The cell's value, None outside the grid.
    QelDominoType GetCellValue(std::int32_t X, std::int32_t Y) const {
        return CheckIndex(X, Y) ? grid_(X, Y) : QelDominoType::None;
    }
    QelDominoType GetCellValue(const QELPoint& location) const { return GetCellValue(location.X, location.Y); }
    // Writes one cell; outside the grid nothing happens.
    void SetCellValue(std::int32_t X, std::int32_t Y, QelDominoType DType) {
        if (CheckIndex(X, Y)) grid_(X, Y) = DType;
    }
    void SetCellValue(const QELPoint& location, QelDominoType DType) { SetCellValue(location.X, location.Y, DType); }

    // True when no orthogonal neighbour is free: no domino can ever cover the cell.
    bool isSinglCell(std::int32_t x, std::int32_t y) const {
        return GetCellValue(x + 1, y) != QelDominoType::Empty && GetCellValue(x - 1, y) != QelDominoType::Empty &&
               GetCellValue(x, y + 1) != QelDominoType::Empty && GetCellValue(x, y - 1) != QelDominoType::Empty;
    }
    bool isSinglCell(const QELPoint& location) const { return isSinglCell(location.X, location.Y); }

    // True while two orthogonally adjacent cells of the grid are both free, so a domino
    // can still be laid. Without such a pair the side to move has no move: the game is
    // drawn. Cells on opposite edges are not neighbours: the board does not wrap.
    bool HasRoomForDomino() const;

    // Whether the player may lay this domino: both halves on this board and both cells
    // free. Adjacency is the caller's (SetDominoByiCell gives it).
    bool IsSetDomino(const DominoPtr& domino) const;

    // Appends the domino, writes O and X to its cells whatever the owner, and takes its
    // NumMove. Returns false, changing nothing, for no domino, a domino already in the
    // list (this very object) or one with a half outside the grid.
    bool AddDomino(const DominoPtr& domino);
    // Takes this very domino off the list and frees its cells; false when it is absent.
    bool RemoveDomino(const DominoPtr& domino);

    // The first listed domino with this move number, or nullptr.
    DominoPtr GetDomino(std::int32_t numMove) const;
    // The first listed domino whose move number is the board's NumMove, or nullptr.
    DominoPtr GetLastMove() const;

    QELCellRange EnumerateCells() const { return QELCellRange(this); }

    // One text line per column index i, holding the values of cells (0, i) ... (N-1, i).
    std::string CellsToString() const;

    // --- Line counting and scoring. A count never looks at the start cell itself, so a
    // score describes the stones a stone laid on that cell would join. Axes, in order:
    // 1 rows change, 2 columns change, 3 diagonal, 4 anti-diagonal.

    // Longest run of DType through the cell on any axis (both directions summed), 0..8.
    std::int32_t CalcScore(const QELPoint& location, QelDominoType DType) const;
    // The same counting an open end (a free cell ending a short run) as one more.
    std::int32_t CalcScoreExt(const QELPoint& location, QelDominoType DType) const;
    // Both scores for both kinds from one walk per direction: the first cell of a
    // direction decides whose run it can be, so one walk serves X and O alike.
    QELLineScores CalcScores(const QELPoint& location) const;
    // The cheapest open-run score (+1) that DType's stone here would hand the opponent
    // through the domino's other half, over the free neighbours; 2147483647 with none
    // free, 0 at once while NumMove is 0. The cell holds a trial stone during the call
    // and is Empty again afterwards: call it on free cells only.
    std::int32_t CalcScoreNear(const QELPoint& location, QelDominoType DType);

    // X <-> O; Empty and None raise std::invalid_argument.
    static QelDominoType GetOpponentDType(QelDominoType myDType) {
        if (myDType == QelDominoType::O) return QelDominoType::X;
        if (myDType == QelDominoType::X) return QelDominoType::O;
        ThrowNoOpponent(myDType);
    }
    // A fresh point on the domino's DType half; nothing for kinds other than X and O.
    static std::optional<QELPoint> getPointFromDomiono(const QELDomino& domino, QelDominoType DType) {
        if (DType == QelDominoType::O) return QELPoint(domino.Row0, domino.Col0);
        if (DType == QelDominoType::X) return QELPoint(domino.RowX, domino.ColX);
        return std::nullopt;
    }

    // Judges a domino just laid: true when it made gameSize or more in a row for either
    // kind. When it did for both, the side that did not lay it wins. line is the winner's
    // line (nullptr when there is none). Who played which side is the caller's to remember.
    bool CheckForWin(const QELDomino& domino, std::shared_ptr<QELLine>& line, bool& isWinX, bool& isWin0) const;

private:
    struct Axis {
        std::int32_t dx;
        std::int32_t dy;
    };
    // The positive direction of each axis; the negative one is its opposite.
    static constexpr Axis kAxes[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

    bool CheckIndex(std::int32_t x, std::int32_t y) const { return grid_.Contains(x, y); }
    [[noreturn]] static void ThrowNoOpponent(QelDominoType myDType);

    std::int32_t CountStonesInDirection(const QELPoint& start, std::int32_t dx, std::int32_t dy,
                                        QelDominoType DType) const;
    std::int32_t CountStonesInDirectionExt(const QELPoint& start, std::int32_t dx, std::int32_t dy,
                                           QelDominoType DType) const;
    // The run length and whether it stopped at a free cell before reaching gameSize-1.
    struct Run {
        std::int32_t stones;
        bool openEnd;
    };
    Run WalkRun(const QELPoint& start, std::int32_t dx, std::int32_t dy, QelDominoType DType) const;
    std::shared_ptr<QELLine> GetwinLine(QelDominoType DType, const QELPoint& location) const;

    // What a walk in one direction met: the first cell's value and, when that is a stone,
    // how many stones of its kind follow in a row (at most gameSize-1) and whether a free
    // cell ended them.
    struct StoneRun {
        QelDominoType first;
        std::int32_t stones;
        bool openEnd;
    };
    template <class Read>
    static StoneRun WalkStones(Read read);
    static void AddRun(QELLineScores& axisSum, const StoneRun& run);
    // Each of the four scores becomes the larger of best's and axisSum's.
    static void KeepLongest(QELLineScores& best, const QELLineScores& axisSum);
    QELLineScores CalcScoresOutside(const QELPoint& location) const;

    static constexpr std::int32_t gameSize_ = 5;  // the length of a winning line, fixed
    std::vector<DominoPtr> dominoList_;
    QELGrid grid_;
    QelRuleType rule_;
    std::int32_t numMove_ = 0;

    friend class QELCellsTestAccess;
};

// The line scores sit on the computer's hottest path, so they are inline here.

template <class Read>
QELCells::StoneRun QELCells::WalkStones(Read read) {
    const QelDominoType first = read(1);
    if (first != QelDominoType::X && first != QelDominoType::O) return {first, 0, first == QelDominoType::Empty};
    for (std::int32_t k = 2; k < gameSize_; ++k) {
        const QelDominoType value = read(k);
        if (value != first) return {first, k - 1, value == QelDominoType::Empty};
    }
    return {first, gameSize_ - 1, false};
}

inline void QELCells::AddRun(QELLineScores& axisSum, const StoneRun& run) {
    const std::int32_t open = run.openEnd ? 1 : 0;
    if (run.first == QelDominoType::X) {
        axisSum.scoreX += run.stones;
        axisSum.extX += run.stones + open;
    } else if (run.first == QelDominoType::O) {
        axisSum.scoreO += run.stones;
        axisSum.extO += run.stones + open;
    } else {
        axisSum.extX += open;  // a free first cell is an open end for both kinds
        axisSum.extO += open;
    }
}

inline void QELCells::KeepLongest(QELLineScores& best, const QELLineScores& axisSum) {
    best.scoreO = std::max(best.scoreO, axisSum.scoreO);
    best.scoreX = std::max(best.scoreX, axisSum.scoreX);
    best.extO = std::max(best.extO, axisSum.extO);
    best.extX = std::max(best.extX, axisSum.extX);
}

inline QELLineScores QELCells::CalcScores(const QELPoint& location) const {
    static_assert(gameSize_ - 1 <= QELGrid::Frame, "a walk must stay within the grid's frame");
    if (!CheckIndex(location.X, location.Y)) return CalcScoresOutside(location);
    // From a cell inside the grid every walk stays within the None frame, so it reads
    // the flat storage directly; the steps are the axes' positive directions.
    const QelDominoType* base = grid_.Data() + grid_.Index(location.X, location.Y);
    const std::int32_t steps[4] = {grid_.Offset(1, 0), grid_.Offset(0, 1), grid_.Offset(1, 1), grid_.Offset(1, -1)};
    QELLineScores best;
    for (const std::int32_t step : steps) {
        QELLineScores axisSum;
        AddRun(axisSum, WalkStones([base, step](std::int32_t k) { return base[-k * step]; }));
        AddRun(axisSum, WalkStones([base, step](std::int32_t k) { return base[k * step]; }));
        KeepLongest(best, axisSum);
    }
    return best;
}

}  // namespace qel
