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
//
// The search keeps its own stack of positions instead of recursing, so it can stop after
// any node and go on later exactly where it was: a page without threads runs it a slice
// per frame (Advance) and gets the very move the search run in one go would give.
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "rules/QELGrid.h"
#include "rules/QelDominoType.h"

namespace qel {

struct SearchLimits {
    std::int32_t maxDepth = 4;        // full moves looked ahead, not counting forced replies
    std::int64_t maxNodes = 40'000;   // the deterministic bound on the work of one move
    // The bound on the search's own running time (the sum of its slices), for slow machines.
    std::chrono::milliseconds budget{300};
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

// One search, run in as many slices as its caller likes.
class DominoSearch {
public:
    // The move for side (X or O) on grid; seed breaks ties between equally ordered moves.
    DominoSearch(const QELGrid& grid, QelDominoType side, const SearchLimits& limits, std::uint32_t seed);
    ~DominoSearch();
    DominoSearch(const DominoSearch&) = delete;
    DominoSearch& operator=(const DominoSearch&) = delete;

    // Searches on for about `slice` of time, or until it has visited `sliceNodes` more
    // positions; true once the search has finished. Where it pauses changes nothing of
    // what it finds, as long as the limits' time budget is not what ends it.
    bool Advance(std::chrono::microseconds slice,
                 std::int64_t sliceNodes = std::numeric_limits<std::int64_t>::max());
    bool Finished() const;
    // The answer, once Finished.
    SearchReport Report() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The whole search in one go.
SearchReport FindDominoMove(const QELGrid& grid, QelDominoType side, const SearchLimits& limits,
                            std::uint32_t seed);

}  // namespace qel
