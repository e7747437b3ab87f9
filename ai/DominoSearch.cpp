/*
 * Answers one call with one throwaway Search: the constructor tabulates the five-cell windows and
 * replays the grid's stones through Place, then Run calls Negamax with growing depth until the
 * outcome is known or a limit is hit. Place and Lift keep the running totals in step with the
 * board, so a leaf is rated by a single subtraction. Sides are 0 for X and 1 for O, and values are
 * seen from the side to move, hence the negation at each level. At depth zero Negamax hands
 * positions without threats to Quiesce, which calls Negamax back for the replies. Each Apply needs
 * an Undo with the same move and side before its node returns.
 */
#include "ai/DominoSearch.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <vector>

namespace qel {

namespace {

// A win is scored as kWin minus its ply, so quicker wins rate higher: one found at ply 3 is worth
// 999,999,997.
constexpr std::int32_t kWin = 1'000'000'000;
// The positive maximum is used on both ends because -kInfinity can be negated again without
// overflow. It also marks an uncomputed entry in the otherCost tables.
constexpr std::int32_t kInfinity = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMaxPly = 24;  // forced replies extend the search; this bounds them
constexpr std::int32_t kLength = 5;
// What a window holding only one side's stones is worth to that side, by their count.
constexpr std::int32_t kWindowValue[kLength + 1] = {0, 1, 12, 120, 1500, 100'000};
constexpr std::int8_t kEmpty = -1;
constexpr std::size_t kQuietWidth = 4;     // fours tried per position beyond the depth
constexpr std::int32_t kQuietPlies = 8;    // plies beyond the depth

using Clock = std::chrono::steady_clock;

// Both halves are flat indices, row * cols_ + column, so cell (2, 3) on a 15-column grid is 33.
// The order field only sorts moves and is never returned as a search value.
struct Move {
    std::int32_t own;
    std::int32_t other;
    std::int32_t order;
};

class Search {
public:
    Search(const QELGrid& grid, QelDominoType side, const SearchLimits& limits, std::uint32_t seed)
        : rows_(grid.Rows()), cols_(grid.Cols()), side_(side == QelDominoType::X ? 0 : 1), limits_(limits),
          random_(seed), deadline_(Clock::now() + limits.budget) {
        // The window tables must exist before the first Place, which walks cellWindows_ and
        // updates count_ and near_.
        BuildWindows();
        near_.assign(CellCount(), 0);
        cell_.assign(CellCount(), kEmpty);
        for (std::int32_t r = 0; r < rows_; ++r) {
            for (std::int32_t c = 0; c < cols_; ++c) {
                const QelDominoType v = grid(r, c);
                if (v == QelDominoType::X || v == QelDominoType::O) Place(r * cols_ + c, v == QelDominoType::X ? 0 : 1);
            }
        }
    }

    SearchReport Run() {
        SearchReport report;
        std::optional<Move> chosen;
        for (std::int32_t depth = 1; depth <= std::max(1, limits_.maxDepth); ++depth) {
            // Cleared for each depth, so after a stop it holds nothing or a move that was searched
            // to the end in this very iteration.
            rootBest_.reset();
            Negamax(side_, depth, -kInfinity, kInfinity, 0);
            // An unfinished iteration has not compared all root moves, so the choice of the last
            // finished depth stands.
            if (stopped_) break;
            chosen = rootBest_;
            previousBest_ = rootBest_;
            report.depth = depth;
            // With kMaxPly at 24 the band starts at 999,999,976; a win seen at ply 3 falls inside
            // it, and deeper search could not change who wins.
            if (rootScore_ >= kWin - kMaxPly || rootScore_ <= -(kWin - kMaxPly)) break;  // the outcome is known
        }
        // Reached when not even depth 1 finished, or when the root had no acceptable move. The
        // best move completed so far is preferred, then any domino that fits.
        if (!chosen) chosen = rootBest_ ? rootBest_ : AnyMove();
        report.nodes = nodes_;
        if (chosen) {
            report.move = SearchMove{chosen->own / cols_, chosen->own % cols_, chosen->other / cols_,
                                     chosen->other % cols_};
        }
        return report;
    }

private:
    std::int32_t CellCount() const { return rows_ * cols_; }

    void BuildWindows() {
        cellWindows_.assign(CellCount(), {});
        neighbours_.assign(CellCount(), {-1, -1, -1, -1});
        // Only one of each pair of opposite directions is listed; with both, every window would be
        // stored and scored twice.
        constexpr std::int32_t steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (std::int32_t r = 0; r < rows_; ++r) {
            for (std::int32_t c = 0; c < cols_; ++c) {
                const std::int32_t i = r * cols_ + c;
                const std::int32_t around[4][2] = {{r + 1, c}, {r, c + 1}, {r - 1, c}, {r, c - 1}};
                for (int k = 0; k < 4; ++k) {
                    if (Inside(around[k][0], around[k][1])) neighbours_[i][k] = around[k][0] * cols_ + around[k][1];
                }
                for (const auto& step : steps) {
                    const std::int32_t endRow = r + step[0] * (kLength - 1);
                    const std::int32_t endCol = c + step[1] * (kLength - 1);
                    // Testing the far end is enough, since the start is inside and the cells
                    // between lie between the two. On 15 columns the horizontal starts run from 0
                    // to 10, giving 11 windows per row.
                    if (!Inside(endRow, endCol)) continue;
                    std::array<std::int32_t, kLength> window{};
                    for (std::int32_t k = 0; k < kLength; ++k) window[k] = (r + step[0] * k) * cols_ + c + step[1] * k;
                    const auto id = static_cast<std::int32_t>(windows_.size());
                    windows_.push_back(window);
                    // The reverse index limits the work per stone to the windows through its cell,
                    // at most 20: five positions in each of four directions.
                    for (const std::int32_t cell : window) cellWindows_[cell].push_back(id);
                }
            }
        }
        count_.assign(windows_.size(), {0, 0});
    }

    bool Inside(std::int32_t r, std::int32_t c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }

    // What window w adds to each side's total and to its count of four-stone windows.
    void Rate(std::size_t w, std::int32_t sign) {
        for (std::int32_t s = 0; s < 2; ++s) {
            // One stone of the other side makes the window worthless to s. An empty window passes
            // for both sides but adds 0.
            if (count_[w][1 - s] != 0) continue;
            score_[s] += sign * kWindowValue[count_[w][s]];
            if (count_[w][s] == kLength - 1) fours_[s] += sign;
            if (count_[w][s] == kLength - 2) threes_[s] += sign;
        }
    }

    void Place(std::int32_t i, std::int32_t s) {
        for (const std::int32_t w : cellWindows_[i]) {
            // The values do not grow evenly with the count, so the old worth is taken out before
            // the count changes and the new one put in after. A third stone in a clean window
            // subtracts 12 and adds 120, and threes_ rises by one.
            Rate(w, -1);
            ++count_[w][s];
            Rate(w, +1);
        }
        cell_[i] = static_cast<std::int8_t>(s);
        ChangeNear(i, +1);
    }

    // The exact inverse of Place; s must be the side whose stone lies on i, or the counts and
    // totals drift.
    void Lift(std::int32_t i, std::int32_t s) {
        for (const std::int32_t w : cellWindows_[i]) {
            Rate(w, -1);
            --count_[w][s];
            Rate(w, +1);
        }
        cell_[i] = kEmpty;
        ChangeNear(i, -1);
    }

    // Adds delta to the 5 x 5 square around i, clipped at the edges. A count is kept instead of a
    // flag because squares overlap: where two stones reach a cell, lifting one must leave it at 1.
    void ChangeNear(std::int32_t i, std::int32_t delta) {
        const std::int32_t r = i / cols_;
        const std::int32_t c = i % cols_;
        for (std::int32_t dr = -2; dr <= 2; ++dr)
            for (std::int32_t dc = -2; dc <= 2; ++dc)
                if (Inside(r + dr, c + dc)) near_[(r + dr) * cols_ + c + dc] += delta;
    }

    // Whether a stone of side s on the free cell i makes five (or more) in a row.
    bool MakesFive(std::int32_t i, std::int32_t s) const {
        // A run longer than five contains a full window as well, so it needs no test of its own.
        for (const std::int32_t w : cellWindows_[i]) {
            if (count_[w][s] == kLength - 1 && count_[w][1 - s] == 0) return true;
        }
        return false;
    }

    // The free cells of the windows that hold `stones` stones of s and none of the other
    // side's: with kLength - 1, where a stone of s makes five; with kLength - 2, a four.
    std::vector<std::int32_t> OpenCells(std::int32_t s, std::int32_t stones) const {
        std::vector<std::int32_t> cells;
        // The running counters spare the scan of all windows when there is nothing to find. Any
        // count other than kLength - 1 is checked against threes_, so only the two documented
        // values may be passed.
        if ((stones == kLength - 1 ? fours_[s] : threes_[s]) == 0) return cells;
        for (std::size_t w = 0; w < windows_.size(); ++w) {
            if (count_[w][s] != stones || count_[w][1 - s] != 0) continue;
            for (const std::int32_t i : windows_[w]) {
                // A cell shared by two windows is listed once; Negamax takes two entries as two
                // separate threats, and a duplicate would look like a lost position.
                if (cell_[i] == kEmpty && std::find(cells.begin(), cells.end(), i) == cells.end()) cells.push_back(i);
            }
        }
        return cells;
    }
    std::vector<std::int32_t> FiveCells(std::int32_t s) const { return OpenCells(s, kLength - 1); }
    std::vector<std::int32_t> FourCells(std::int32_t s) const { return OpenCells(s, kLength - 2); }

    // A domino of s with its own half on i can go somewhere without making the other's five.
    bool HasSafeOther(std::int32_t i, std::int32_t s) const {
        for (const std::int32_t n : neighbours_[i]) {
            // The own half need not be laid first: i is free, so it cannot belong to a window made
            // of n and four stones of the other side.
            if (n >= 0 && cell_[n] == kEmpty && !MakesFive(n, 1 - s)) return true;
        }
        return false;
    }

    // How much a stone of s on the free cell i changes s's total minus the other's.
    std::int32_t Gain(std::int32_t i, std::int32_t s) const {
        std::int32_t gain = 0;
        for (const std::int32_t w : cellWindows_[i]) {
            const std::int32_t mine = count_[w][s];
            const std::int32_t theirs = count_[w][1 - s];
            // Two clean stones becoming three gain 120 - 12 = 108. Because i is free, mine is at
            // most 4 and the index stays in range.
            if (theirs == 0) gain += kWindowValue[mine + 1] - kWindowValue[mine];
            // Entering a window that only the other side held wipes out its worth, so spoiling
            // three stones gains 120.
            if (mine == 0) gain += kWindowValue[theirs];
        }
        return gain;
    }

    std::int32_t Evaluate(std::int32_t s) const { return score_[s] - score_[1 - s]; }

    void Apply(const Move& m, std::int32_t s) {
        Place(m.own, s);
        Place(m.other, 1 - s);
    }
    void Undo(const Move& m, std::int32_t s) {
        Lift(m.other, 1 - s);
        Lift(m.own, s);
    }

    // The dominoes of s with the own half on cell, the other half where it does not lose.
    void AddMovesAt(std::int32_t cell, std::int32_t s, std::int32_t ownGain, std::vector<Move>& moves,
                    std::vector<std::int32_t>& otherCost) const {
        for (const std::int32_t n : neighbours_[cell]) {
            if (n < 0 || cell_[n] != kEmpty || MakesFive(n, 1 - s)) continue;
            // A cell can be the other half for up to four own cells, so its gain is computed once.
            // The table is valid for one position only and must start out filled with kInfinity.
            if (otherCost[n] == kInfinity) otherCost[n] = Gain(n, 1 - s);
            // Both gains are measured before either half is laid, so the sum is an estimate for
            // ordering. An own gain of 108 against a cost of 12 gives 96.
            moves.push_back({cell, n, ownGain - otherCost[n]});
        }
    }

    std::vector<Move> Generate(std::int32_t s, std::int32_t width, bool everywhere, bool root) {
        std::vector<Move> moves;
        std::vector<std::int32_t> otherCost(CellCount(), kInfinity);
        const bool bare = std::none_of(cell_.begin(), cell_.end(), [](std::int8_t v) { return v != kEmpty; });
        for (std::int32_t i = 0; i < CellCount(); ++i) {
            if (cell_[i] != kEmpty) continue;
            // An empty board has no stones to be near, so only the middle cell is offered for the
            // own half: index 112 on 15 x 15. Otherwise cells within two steps of a stone qualify.
            const bool candidate = bare ? i == (rows_ / 2) * cols_ + cols_ / 2 : (everywhere || near_[i] > 0);
            if (candidate) AddMovesAt(i, s, Gain(i, s), moves, otherCost);
        }
        // The stable sort keeps the shuffled order among equals, so the seed decides ties at the
        // root while inner nodes stay in board order.
        if (root) std::shuffle(moves.begin(), moves.end(), random_);
        std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.order > b.order; });
        if (moves.size() > static_cast<std::size_t>(width)) moves.resize(static_cast<std::size_t>(width));
        if (root && previousBest_) {
            const auto same = [this](const Move& m) {
                return m.own == previousBest_->own && m.other == previousBest_->other;
            };
            auto it = std::find_if(moves.begin(), moves.end(), same);
            // The width cut or the new shuffle of ties may have dropped the last depth's best
            // move. Putting it back can make the list one longer than width; searching it first
            // raises alpha early.
            if (it == moves.end()) moves.insert(moves.begin(), *previousBest_);
            else std::rotate(moves.begin(), it, it + 1);
        }
        return moves;
    }

    std::vector<Move> BlockingMoves(std::int32_t cell, std::int32_t s) const {
        std::vector<Move> moves;
        std::vector<std::int32_t> otherCost(CellCount(), kInfinity);
        // All these moves share the own cell, so its gain is passed as 0 and the order is minus
        // what the other side gains: costs of 12 and 108 sort as -12, -108.
        AddMovesAt(cell, s, 0, moves, otherCost);
        std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.order > b.order; });
        return moves;
    }

    // The last resort when the search produced no move. It looks at the whole board and returns
    // nothing only if no two free cells adjoin.
    std::optional<Move> AnyMove() {
        const std::int32_t s = side_;
        std::vector<Move> moves = Generate(s, 1, true, false);
        if (!moves.empty()) return moves.front();
        // Every domino hands the other side its five: lay one all the same.
        for (std::int32_t i = 0; i < CellCount(); ++i) {
            if (cell_[i] != kEmpty) continue;
            for (const std::int32_t n : neighbours_[i])
                if (n >= 0 && cell_[n] == kEmpty) return Move{i, n, 0};
        }
        return std::nullopt;
    }

    bool OutOfTime() {
        if (nodes_ > limits_.maxNodes) return true;
        // The clock is read once in 256 nodes to keep its cost down, so the deadline may be
        // overrun slightly.
        return (nodes_ & 255) == 0 && Clock::now() > deadline_;
    }

    // Beyond the depth: the side to move may stand on the rating or go on making fours,
    // each of which the other side must block at once; so a won race of fours is seen.
    std::int32_t Quiesce(std::int32_t s, std::int32_t alpha, std::int32_t beta, std::int32_t ply,
                         std::int32_t quietLeft) {
        const std::int32_t standing = Evaluate(s);
        // The side to move is not obliged to make a four, so its plain rating is a lower bound and
        // may already cause a cutoff.
        if (standing >= beta || quietLeft <= 0) return standing;
        alpha = std::max(alpha, standing);
        std::vector<Move> moves;
        std::vector<std::int32_t> otherCost(CellCount(), kInfinity);
        for (const std::int32_t cell : FourCells(s)) {
            std::vector<Move> here;
            AddMovesAt(cell, s, Gain(cell, s), here, otherCost);
            if (here.empty()) continue;
            // Each cell contributes only its best-ordered domino, which leaves the few tried
            // places to different fours.
            moves.push_back(*std::max_element(here.begin(), here.end(),
                                              [](const Move& a, const Move& b) { return a.order < b.order; }));
        }
        std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.order > b.order; });
        if (moves.size() > kQuietWidth) moves.resize(kQuietWidth);
        std::int32_t best = standing;
        for (const Move& m : moves) {
            Apply(m, s);
            // Depth 0 means the reply is a forced block, or another Quiesce if the four poses no
            // threat. A four and its block each take one from quietLeft, so 8 plies allow four
            // such pairs.
            const std::int32_t value = -Negamax(1 - s, 0, -beta, -alpha, ply + 1, quietLeft - 1);
            Undo(m, s);
            // The move is undone before leaving, because AnyMove may still read the board after a
            // stop. The 0 is no rating, and callers must test stopped_ before using it.
            if (stopped_) return 0;
            best = std::max(best, value);
            alpha = std::max(alpha, value);
            if (alpha >= beta) break;
        }
        return best;
    }

    // quietLeft: the plies the search may still go beyond its depth (fours and blocks).
    std::int32_t Negamax(std::int32_t s, std::int32_t depth, std::int32_t alpha, std::int32_t beta, std::int32_t ply,
                         std::int32_t quietLeft = kQuietPlies) {
        ++nodes_;
        if (stopped_ || OutOfTime()) {
            // The flag stays set, so every node on the way back up returns without further search.
            stopped_ = true;
            return 0;
        }
        // The mover's own five comes before the other side's threats, since it ends the game at
        // once.
        for (const std::int32_t cell : FiveCells(s)) {
            if (!HasSafeOther(cell, s)) continue;
            // The root must also name a domino. HasSafeOther has just succeeded with the same
            // test, so this loop finds one.
            if (ply == 0) {
                for (const std::int32_t n : neighbours_[cell]) {
                    if (n >= 0 && cell_[n] == kEmpty && !MakesFive(n, 1 - s)) {
                        rootBest_ = Move{cell, n, 0};
                        break;
                    }
                }
                rootScore_ = kWin;
            }
            return kWin - ply;
        }
        // A five-cell without a free neighbour is dead: no domino can ever cover it.
        std::vector<std::int32_t> threats = FiveCells(1 - s);
        // This also drops a cell whose free neighbours would all complete five for s, since
        // filling it would lose under the double-five rule.
        std::erase_if(threats, [this, s](std::int32_t cell) { return !HasSafeOther(cell, 1 - s); });
        // Only one can be blocked, so the loss comes one ply later: at ply 2 the value is
        // -999,999,997. The root goes on regardless, because a move still has to be chosen.
        if (threats.size() >= 2 && ply > 0) return -(kWin - ply - 1);
        if (ply >= kMaxPly) return Evaluate(s);
        if (depth <= 0 && threats.empty()) return Quiesce(s, alpha, beta, ply, quietLeft);
        if (depth <= 0 && quietLeft <= 0) return Evaluate(s);
        const bool root = ply == 0;
        std::vector<Move> moves;
        if (threats.empty()) {
            moves = Generate(s, root ? limits_.rootWidth : limits_.innerWidth, false, root);
            // If no cell near the stones yields an acceptable domino, the root alone looks at the
            // whole board.
            if (moves.empty() && root) moves = Generate(s, limits_.rootWidth, true, root);
        } else {
            for (const std::int32_t cell : threats) {
                std::vector<Move> blocks = BlockingMoves(cell, s);
                // Beyond the depth only the best way of blocking is followed.
                if (depth <= 0 && blocks.size() > 1) blocks.erase(blocks.begin() + 1, blocks.end());
                moves.insert(moves.end(), blocks.begin(), blocks.end());
            }
        }
        // An unanswerable threat loses on the next ply. Without a threat, having no nearby
        // candidate is rated as even.
        if (moves.empty()) return threats.empty() ? 0 : -(kWin - ply - 1);
        const std::int32_t nextDepth = threats.empty() ? depth - 1 : depth;
        std::int32_t best = -kInfinity;
        for (const Move& m : moves) {
            Apply(m, s);
            const std::int32_t value =
                -Negamax(1 - s, nextDepth, -beta, -alpha, ply + 1, depth <= 0 ? quietLeft - 1 : quietLeft);
            Undo(m, s);
            if (stopped_) return 0;
            // Strictly greater, so the earlier of two equal moves is kept and the root's shuffled
            // order decides. Recording here also gives Run a usable move if time ends later in the
            // loop.
            if (value > best) {
                best = value;
                if (root) {
                    rootBest_ = m;
                    rootScore_ = value;
                }
            }
            alpha = std::max(alpha, value);
            if (alpha >= beta) break;
        }
        return best;
    }

    std::int32_t rows_;
    std::int32_t cols_;
    std::int32_t side_;
    SearchLimits limits_;
    std::mt19937 random_;
    Clock::time_point deadline_;

    std::vector<std::int8_t> cell_;
    std::vector<std::array<std::int32_t, kLength>> windows_;
    // Stones per window, indexed by window and then by side.
    std::vector<std::array<std::int32_t, 2>> count_;
    std::vector<std::vector<std::int32_t>> cellWindows_;
    std::vector<std::array<std::int32_t, 4>> neighbours_;
    // For each cell, the number of stones in the 5 x 5 square around it, its own included.
    std::vector<std::int32_t> near_;
    // Running totals by side over windows free of the other side's stones; only Rate changes them.
    std::int32_t score_[2] = {0, 0};
    std::int32_t fours_[2] = {0, 0};
    std::int32_t threes_[2] = {0, 0};

    std::int64_t nodes_ = 0;
    bool stopped_ = false;
    std::optional<Move> rootBest_;
    std::optional<Move> previousBest_;
    std::int32_t rootScore_ = 0;
};

}  // namespace

// The grid is read only while the Search is constructed. Any side other than X is played as O.
SearchReport FindDominoMove(const QELGrid& grid, QelDominoType side, const SearchLimits& limits,
                            std::uint32_t seed) {
    return Search(grid, side, limits, seed).Run();
}

}  // namespace qel
