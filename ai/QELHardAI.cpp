/*
 * Packs the search for the next domino into a job, which GetLastMove builds and runs in one go.
 */
#include "ai/QELHardAI.h"

namespace qel {

QELAI::DominoPtr QELHardAI::GetLastMove(const DominoPtr& domino) { return PrepareMove(domino)(); }

std::function<QELAI::DominoPtr()> QELHardAI::PrepareMove(const DominoPtr& domino) {
    SetNumMove(domino);
    // Drawn before the job exists, so a job on another thread does not touch the shared generator.
    const std::uint32_t seed = Random()();
    return [grid = Cells().MassiveCells(), side = CurType(), limits = limits_, seed, numMove = NumMove()] {
        const SearchReport report = FindDominoMove(grid, side, limits, seed);
        if (!report.move) return EmptyDomino;
        const SearchMove& m = *report.move;
        return std::make_shared<QELDomino>(numMove, m.ownRow, m.ownCol, side, m.otherRow, m.otherCol);
    };
}

}  // namespace qel
