#pragma once
// The strong opponent: a bounded search (DominoSearch) instead of the one-move rating.
// It never writes to the board: the search works on a copy of the grid, which also lets
// the game run it on a worker thread through PrepareMove while the frame loop goes on.
#include <functional>

#include "ai/DominoSearch.h"
#include "ai/QELAI.h"

namespace qel {

class QELHardAI : public QELAI {
public:
    QELHardAI(bool isX, std::shared_ptr<QELCells> cells, SearchLimits limits = {})
        : QELAI(isX, std::move(cells)), limits_(limits) {}

    // The search's domino, or EmptyDomino when none fits; computed on the calling thread.
    DominoPtr GetLastMove(const DominoPtr& domino) override;

    // The same answer as a job that owns everything it reads (a copy of the grid, a seed
    // drawn now from the shared generator), to be run on any thread.
    std::function<DominoPtr()> PrepareMove(const DominoPtr& domino);

    const SearchLimits& Limits() const { return limits_; }

private:
    SearchLimits limits_;
};

}  // namespace qel
