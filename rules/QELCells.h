#pragma once
// The board: a grid of cells and the list of the dominoes laid on it, with the
// placement test, line counting, the scores the computer opponent builds on, and win
// detection. It knows nothing of turns, players or the screen.
//
// Invariant kept by AddDomino/RemoveDomino: a cell holds X or O exactly when a listed
// domino has that half there, Empty otherwise; no cell ever holds None. Only the line
// scoring and the computer opponent write single cells, for a trial stone that they
// take back before returning.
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
// Each step yields a fresh point with both estimates at -1.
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
    QelDominoType GetCellValue(std::int32_t X, std::int32_t Y) const;
    QelDominoType GetCellValue(const QELPoint& location) const { return GetCellValue(location.X, location.Y); }
    // Writes one cell; outside the grid nothing happens.
    void SetCellValue(std::int32_t X, std::int32_t Y, QelDominoType DType);
    void SetCellValue(const QELPoint& location, QelDominoType DType) { SetCellValue(location.X, location.Y, DType); }

    // True when no orthogonal neighbour is free: no domino can ever cover the cell.
    bool isSinglCell(std::int32_t x, std::int32_t y) const;
    bool isSinglCell(const QELPoint& location) const { return isSinglCell(location.X, location.Y); }

    // Whether the player may lay this domino: both halves within 0..Ln_GlMbr::BoardSizeX-1
    // and both cells free. Adjacency is the caller's (SetDominoByiCell gives it).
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
    // The cheapest open-run score (+1) that DType's stone here would hand the opponent
    // through the domino's other half, over the free neighbours; 2147483647 with none
    // free, 0 at once while NumMove is 0. The cell holds a trial stone during the call
    // and is Empty again afterwards: call it on free cells only.
    std::int32_t CalcScoreNear(const QELPoint& location, QelDominoType DType);

    // X <-> O; Empty and None raise std::invalid_argument.
    static QelDominoType GetOpponentDType(QelDominoType myDType);
    // A fresh point on the domino's DType half; nothing for kinds other than X and O.
    static std::optional<QELPoint> getPointFromDomiono(const QELDomino& domino, QelDominoType DType);

    // Judges a domino just laid: true when it made gameSize or more in a row for either
    // kind. When it did for both, the side that did not lay it wins. line is the winner's
    // line (nullptr when there is none). A win copies Ln_GlMbr::isAI_X to isAI_XPrev.
    bool CheckForWin(const QELDomino& domino, std::shared_ptr<QELLine>& line, bool& isWinX, bool& isWin0) const;

private:
    struct Axis {
        std::int32_t dx;
        std::int32_t dy;
    };
    // The positive direction of each axis; the negative one is its opposite.
    static constexpr Axis kAxes[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

    bool CheckIndex(std::int32_t x, std::int32_t y) const { return grid_.Contains(x, y); }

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

    std::int32_t gameSize_ = 5;
    std::vector<DominoPtr> dominoList_;
    QELGrid grid_;
    QelRuleType rule_;
    std::int32_t numMove_ = 0;

    friend class QELCellsTestAccess;
};

}  // namespace qel
