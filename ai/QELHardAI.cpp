/*
 * Turns a bounded search into a move: StartMove packs the grid, side, limits and seed into a
 * Thinking, PrepareMove wraps that in a job, and GetLastMove runs the job at once.
 */
#include "ai/QELHardAI.h"

namespace qel {

QELAI::DominoPtr QELHardAI::Thinking::Answer() const {
    const SearchReport report = search_.Report();
    if (!report.move) return EmptyDomino;
    const SearchMove& m = *report.move;
    return std::make_shared<QELDomino>(numMove_, m.ownRow, m.ownCol, side_, m.otherRow, m.otherCol);
}

QELAI::DominoPtr QELHardAI::GetLastMove(const DominoPtr& domino) { return PrepareMove(domino)(); }

std::unique_ptr<QELHardAI::Thinking> QELHardAI::StartMove(const DominoPtr& domino) {
    SetNumMove(domino);
    // Drawn here, on the caller's thread, so the job itself does not need the shared generator.
    const std::uint32_t seed = Random()();
    return std::make_unique<Thinking>(Cells().MassiveCells(), CurType(), limits_, seed, NumMove());
}

std::function<QELAI::DominoPtr()> QELHardAI::PrepareMove(const DominoPtr& domino) {
    // std::function wants a copyable job: the one search is shared by its copies.
    std::shared_ptr<Thinking> thinking = StartMove(domino);
    return [thinking] {
        thinking->Advance(std::chrono::hours(24));
        return thinking->Answer();
    };
}

}  // namespace qel
