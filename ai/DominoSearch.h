#pragma once
// The strong opponent's search: iterative-deepening alpha-beta over domino moves on a
// private copy of the grid, so it may run on any thread while the board is in use.
//
// Every move lays the mover's stone on one cell and the other side's stone on a free
// neighbour. A position is rated by its five-cell windows (a window that holds stones of
// one side only is worth more the fuller it is), and the threats are read exactly: a cell
// where a side's stone makes five is a win for that side when it moves, two such cells of
// the side that just moved cannot both be blocked, and a single one must be blocked at
// once (a forced reply does not use up depth). The double-five rule holds throughout: a
// domino whose other half makes the other side's five loses, whatever its own half makes.
#include <chrono>
#include <cstdint>
#include <optional>

#include "rules/QELGrid.h"
#include "rules/QelDominoType.h"

namespace qel {

struct SearchLimits {
    std::int32_t maxDepth = 4;        // full moves looked ahead, not counting forced replies
    std::int64_t maxNodes = 40'000;   // the deterministic bound on the work of one move
    std::chrono::milliseconds budget{300};  // the wall-clock bound, for slow machines
    std::int32_t rootWidth = 18;      // moves tried at the root, best-ordered first
    std::int32_t innerWidth = 9;      // moves tried below the root
};

struct SearchMove {
    std::int32_t ownRow = 0;  // the mover's stone
    std::int32_t ownCol = 0;
    std::int32_t otherRow = 0;  // the other side's stone
    std::int32_t otherCol = 0;
};

struct SearchReport {
    std::optional<SearchMove> move;  // nothing when no domino fits
    std::int32_t depth = 0;          // the deepest iteration that finished
    std::int64_t nodes = 0;
};

// The move for side (X or O) on grid; seed breaks ties between equally ordered moves.
SearchReport FindDominoMove(const QELGrid& grid, QelDominoType side, const SearchLimits& limits,
                            std::uint32_t seed);

}  // namespace qel
