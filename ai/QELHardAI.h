#pragma once
// The strong opponent: a bounded search (DominoSearch) instead of the one-move rating.
// It never writes to the board: the search works on a copy of the grid, so the game can
// run it on a worker thread (PrepareMove) or a slice per frame (StartMove) while the
// frame loop goes on.
#include <chrono>
#include <functional>
#include <memory>

#include "ai/DominoSearch.h"
#include "ai/QELAI.h"

namespace qel {

class QELHardAI : public QELAI {
public:
    // One move being thought about: it owns everything it reads (a copy of the grid, a
    // seed drawn from the shared generator when it was started).
    class Thinking {
    public:
        Thinking(const QELGrid& grid, QelDominoType side, const SearchLimits& limits, std::uint32_t seed,
                 std::int32_t numMove)
            : search_(grid, side, limits, seed), side_(side), numMove_(numMove) {}
        // Thinks on for about `slice`; true once the answer is there.
        bool Advance(std::chrono::microseconds slice) { return search_.Advance(slice); }
        // The search's domino, or EmptyDomino when none fits; once Advance said true.
        DominoPtr Answer() const;

    private:
        DominoSearch search_;
        QelDominoType side_;
        std::int32_t numMove_;
    };

    QELHardAI(bool isX, std::shared_ptr<QELCells> cells, SearchLimits limits = {})
        : QELAI(isX, std::move(cells)), limits_(limits) {}

    // The search's domino, or EmptyDomino when none fits; computed on the calling thread.
    DominoPtr GetLastMove(const DominoPtr& domino) override;

    // The answer to `domino`, to be thought about in slices.
    std::unique_ptr<Thinking> StartMove(const DominoPtr& domino);
    // The same answer as a job to be run in one go on any thread.
    std::function<DominoPtr()> PrepareMove(const DominoPtr& domino);

    const SearchLimits& Limits() const { return limits_; }

private:
    SearchLimits limits_;
};

}  // namespace qel
