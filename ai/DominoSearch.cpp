#include "ai/DominoSearch.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <vector>

namespace qel {

namespace {

constexpr std::int32_t kWin = 1'000'000'000;
constexpr std::int32_t kInfinity = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMaxPly = 24;  // forced replies extend the search; this bounds them
constexpr std::int32_t kLength = 5;
// What a window holding only one side's stones is worth to that side, by their count.
constexpr std::int32_t kWindowValue[kLength + 1] = {0, 1, 12, 120, 1500, 100'000};
constexpr std::int8_t kEmpty = -1;
constexpr std::size_t kQuietWidth = 4;     // fours tried per position beyond the depth
constexpr std::int32_t kQuietPlies = 8;    // plies beyond the depth
constexpr std::int64_t kClockEvery = 32;   // nodes between two looks at the slice's clock

using Clock = std::chrono::steady_clock;

struct Move {
    std::int32_t own;
    std::int32_t other;
    std::int32_t order;
    std::int32_t seq;  // the place in generation order: equal orders keep it
};

bool Before(const Move& a, const Move& b) { return a.order > b.order || (a.order == b.order && a.seq < b.seq); }
bool Better(const Move& a, const Move& b) { return a.order > b.order; }

// The windows of one side in one state (four stones, or three, and none of the other's),
// kept as a set that adds and removes in constant time.
class WindowSet {
public:
    void Reset(std::size_t windows) {
        ids_.clear();
        where_.assign(windows, -1);
    }
    void Add(std::int32_t w) {
        where_[static_cast<std::size_t>(w)] = static_cast<std::int32_t>(ids_.size());
        ids_.push_back(w);
    }
    void Remove(std::int32_t w) {
        const std::int32_t at = where_[static_cast<std::size_t>(w)];
        const std::int32_t last = ids_.back();
        ids_[static_cast<std::size_t>(at)] = last;
        where_[static_cast<std::size_t>(last)] = at;
        ids_.pop_back();
        where_[static_cast<std::size_t>(w)] = -1;
    }
    bool Empty() const { return ids_.empty(); }
    const std::vector<std::int32_t>& Ids() const { return ids_; }

private:
    std::vector<std::int32_t> ids_;
    std::vector<std::int32_t> where_;
};

// What a stone of s adds to s's total minus the other's through one window, whichever
// free cell of it the stone goes on, by the window's stones of s and of the other side.
constexpr std::int32_t WindowGain(std::int32_t mine, std::int32_t theirs) {
    std::int32_t gain = 0;
    if (theirs == 0 && mine < kLength) gain += kWindowValue[mine + 1] - kWindowValue[mine];
    if (mine == 0) gain += kWindowValue[theirs];
    return gain;
}

// A window's state is its count of X stones and of O stones, as x * kStates + o.
constexpr std::int32_t kStates = kLength + 1;

// What one stone more or less in a window changes: the totals, the gains of its cells, and
// whether it becomes or stops being a four-window or three-window of a side.
struct WindowChange {
    std::uint8_t next = 0;
    bool sets = false;
    std::int8_t four[2] = {0, 0};
    std::int8_t three[2] = {0, 0};
    std::int32_t score[2] = {0, 0};
    std::int32_t gain[2] = {0, 0};
};

struct WindowChanges {
    WindowChange at[2][2][kStates * kStates];  // [side][stone off, on][state]
};

constexpr WindowChanges MakeWindowChanges() {
    WindowChanges table{};
    for (std::int32_t side = 0; side < 2; ++side) {
        for (std::int32_t on = 0; on < 2; ++on) {
            for (std::int32_t state = 0; state < kStates * kStates; ++state) {
                const std::int32_t before[2] = {state / kStates, state % kStates};
                std::int32_t after[2] = {before[0], before[1]};
                after[side] += on ? 1 : -1;
                if (after[side] < 0 || after[side] > kLength) continue;  // never reached
                WindowChange& c = table.at[side][on][state];
                c.next = static_cast<std::uint8_t>(after[0] * kStates + after[1]);
                for (std::int32_t t = 0; t < 2; ++t) {
                    const bool wasOpen = before[1 - t] == 0;
                    const bool isOpen = after[1 - t] == 0;
                    c.score[t] = (isOpen ? kWindowValue[after[t]] : 0) - (wasOpen ? kWindowValue[before[t]] : 0);
                    c.four[t] = static_cast<std::int8_t>((isOpen && after[t] == kLength - 1) -
                                                         (wasOpen && before[t] == kLength - 1));
                    c.three[t] = static_cast<std::int8_t>((isOpen && after[t] == kLength - 2) -
                                                          (wasOpen && before[t] == kLength - 2));
                    c.sets = c.sets || c.four[t] != 0 || c.three[t] != 0;
                    c.gain[t] = WindowGain(after[t], after[1 - t]) - WindowGain(before[t], before[1 - t]);
                }
            }
        }
    }
    return table;
}

constexpr WindowChanges kChanges = MakeWindowChanges();

}  // namespace

class DominoSearch::Impl {
public:
    Impl(const QELGrid& grid, QelDominoType side, const SearchLimits& limits, std::uint32_t seed)
        : rows_(grid.Rows()), cols_(grid.Cols()), side_(side == QelDominoType::X ? 0 : 1), limits_(limits),
          random_(seed) {
        BuildWindows();
        near_.assign(static_cast<std::size_t>((rows_ + 4) * (cols_ + 4)), 0);
        padded_.resize(CellCount());
        for (std::int32_t i = 0; i < CellCount(); ++i) padded_[i] = (i / cols_ + 2) * (cols_ + 4) + i % cols_ + 2;
        cell_.assign(CellCount(), kEmpty);
        for (std::int32_t r = 0; r < rows_; ++r) {
            for (std::int32_t c = 0; c < cols_; ++c) {
                const QelDominoType v = grid(r, c);
                if (v == QelDominoType::X || v == QelDominoType::O) Place(r * cols_ + c, v == QelDominoType::X ? 0 : 1);
            }
        }
        stack_.resize(kMaxPly + 2);
    }

    bool Advance(std::chrono::microseconds slice, std::int64_t sliceNodes) {
        if (finished_) return true;
        const Clock::time_point started = Clock::now();
        sliceStart_ = started;
        sliceEnd_ = slice >= std::chrono::hours(1) ? Clock::time_point::max() : started + slice;
        sliceNodesEnd_ = sliceNodes >= std::numeric_limits<std::int64_t>::max() - nodes_ ? std::numeric_limits<std::int64_t>::max()
                                                                                         : nodes_ + sliceNodes;
        if (!started_) {
            started_ = true;
            StartIteration();
        }
        std::int64_t steps = 0;
        while (!finished_) {
            if (nodes_ >= sliceNodesEnd_) break;
            if (++steps % kClockEvery == 0 && Clock::now() >= sliceEnd_) break;
            Step();
        }
        spent_ += Clock::now() - started;
        return finished_;
    }

    bool Finished() const { return finished_; }
    SearchReport Report() const { return report_; }

private:
    // One position on the search's own stack: a Negamax call, or the quiescence search it
    // turned into, with the moves it tries and where it is among them.
    struct Frame {
        std::int32_t s = 0;
        std::int32_t depth = 0;
        std::int32_t alpha = 0;
        std::int32_t beta = 0;
        std::int32_t ply = 0;
        std::int32_t quietLeft = 0;
        std::int32_t best = 0;
        std::int32_t nextDepth = 0;
        std::int32_t childQuiet = 0;
        bool quiesce = false;
        std::vector<Move> moves;
        std::size_t next = 0;
    };

    std::int32_t CellCount() const { return rows_ * cols_; }
    bool Inside(std::int32_t r, std::int32_t c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }

    void BuildWindows() {
        cellWindows_.assign(CellCount(), {});
        neighbours_.assign(CellCount(), {-1, -1, -1, -1});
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
                    if (!Inside(endRow, endCol)) continue;
                    std::array<std::int32_t, kLength> window{};
                    for (std::int32_t k = 0; k < kLength; ++k) window[k] = (r + step[0] * k) * cols_ + c + step[1] * k;
                    const auto id = static_cast<std::int32_t>(windows_.size());
                    windows_.push_back(window);
                    for (const std::int32_t cell : window) cellWindows_[cell].push_back(id);
                }
            }
        }
        state_.assign(windows_.size(), 0);
        for (std::int32_t s = 0; s < 2; ++s) {
            fourWindows_[s].Reset(windows_.size());
            threeWindows_[s].Reset(windows_.size());
        }
        fiveAt_.assign(2 * static_cast<std::size_t>(CellCount()), 0);
        // Every window is worth a first stone to each of its cells.
        gain_.assign(2 * static_cast<std::size_t>(CellCount()), 0);
        for (const auto& window : windows_) {
            for (const std::int32_t i : window) {
                gain_[2 * i] += WindowGain(0, 0);
                gain_[2 * i + 1] += WindowGain(0, 0);
            }
        }
    }

    // A stone of s goes on (delta +1) or off (-1) window w: its share in the totals, the
    // threat sets and its cells' gains follows, as the table of window changes says.
    void Change(std::int32_t w, std::int32_t s, std::int32_t delta) {
        std::uint8_t& state = state_[static_cast<std::size_t>(w)];
        const WindowChange& change = kChanges.at[s][delta > 0 ? 1 : 0][state];
        state = change.next;
        score_[0] += change.score[0];
        score_[1] += change.score[1];
        const auto& cells = windows_[static_cast<std::size_t>(w)];
        if (change.sets) {
            for (std::int32_t t = 0; t < 2; ++t) {
                if (change.four[t] != 0) {
                    if (change.four[t] > 0) fourWindows_[t].Add(w);
                    else fourWindows_[t].Remove(w);
                    for (const std::int32_t i : cells) fiveAt_[2 * i + t] += change.four[t];
                }
                if (change.three[t] > 0) threeWindows_[t].Add(w);
                if (change.three[t] < 0) threeWindows_[t].Remove(w);
            }
        }
        const std::int32_t gainX = change.gain[0];
        const std::int32_t gainO = change.gain[1];
        for (const std::int32_t i : cells) {
            gain_[2 * i] += gainX;
            gain_[2 * i + 1] += gainO;
        }
    }

    void Place(std::int32_t i, std::int32_t s) {
        for (const std::int32_t w : cellWindows_[i]) Change(w, s, +1);
        cell_[i] = static_cast<std::int8_t>(s);
        ++stones_;
        ChangeNear(i, +1);
    }

    void Lift(std::int32_t i, std::int32_t s) {
        for (const std::int32_t w : cellWindows_[i]) Change(w, s, -1);
        cell_[i] = kEmpty;
        --stones_;
        ChangeNear(i, -1);
    }

    // near_ has a frame of two cells around the board, so the square around any cell fits.
    void ChangeNear(std::int32_t i, std::int32_t delta) {
        const std::int32_t stride = cols_ + 4;
        std::int32_t* corner = near_.data() + padded_[i] - 2 * stride - 2;
        for (std::int32_t dr = 0; dr < 5; ++dr, corner += stride)
            for (std::int32_t dc = 0; dc < 5; ++dc) corner[dc] += delta;
    }

    // Whether a stone of side s on the free cell i makes five (or more) in a row.
    bool MakesFive(std::int32_t i, std::int32_t s) const { return fiveAt_[2 * i + s] > 0; }

    // The free cells of the windows in `set`, window by window in the order of their
    // numbers, each cell once.
    void OpenCells(const WindowSet& set, std::vector<std::int32_t>& cells) {
        cells.clear();
        if (set.Empty()) return;
        sortedIds_.assign(set.Ids().begin(), set.Ids().end());
        std::sort(sortedIds_.begin(), sortedIds_.end());
        for (const std::int32_t w : sortedIds_) {
            for (const std::int32_t i : windows_[static_cast<std::size_t>(w)]) {
                if (cell_[i] == kEmpty && std::find(cells.begin(), cells.end(), i) == cells.end()) cells.push_back(i);
            }
        }
    }
    // Where a stone of s makes five.
    void FiveCells(std::int32_t s, std::vector<std::int32_t>& cells) { OpenCells(fourWindows_[s], cells); }
    // Where a stone of s makes a four.
    void FourCells(std::int32_t s, std::vector<std::int32_t>& cells) { OpenCells(threeWindows_[s], cells); }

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
    std::int32_t Gain(std::int32_t i, std::int32_t s) const { return gain_[2 * i + s]; }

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
    void AddMovesAt(std::int32_t cell, std::int32_t s, std::int32_t ownGain, std::vector<Move>& moves) const {
        for (const std::int32_t n : neighbours_[cell]) {
            if (n < 0 || cell_[n] != kEmpty || MakesFive(n, 1 - s)) continue;
            moves.push_back({cell, n, ownGain - Gain(n, 1 - s), static_cast<std::int32_t>(moves.size())});
        }
    }

    // The `width` best-ordered moves of s near the stones (everywhere: on every free cell);
    // at the root in a seeded random order among equals, the last iteration's best first.
    void Generate(std::int32_t s, std::int32_t width, bool everywhere, bool root, std::vector<Move>& moves) {
        moves.clear();
        const bool bare = stones_ == 0;
        for (std::int32_t i = 0; i < CellCount(); ++i) {
            if (cell_[i] != kEmpty) continue;
            const bool candidate = bare ? i == (rows_ / 2) * cols_ + cols_ / 2 : (everywhere || near_[padded_[i]] > 0);
            if (candidate) AddMovesAt(i, s, Gain(i, s), moves);
        }
        if (root) {
            std::shuffle(moves.begin(), moves.end(), random_);
            for (std::size_t k = 0; k < moves.size(); ++k) moves[k].seq = static_cast<std::int32_t>(k);
        }
        // The same moves, in the same order, as sorting them all stably and keeping the first.
        const std::size_t keep = std::min(moves.size(), static_cast<std::size_t>(std::max(width, 0)));
        std::partial_sort(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(keep), moves.end(), Before);
        moves.resize(keep);
        if (root && previousBest_) {
            const auto same = [this](const Move& m) {
                return m.own == previousBest_->own && m.other == previousBest_->other;
            };
            auto it = std::find_if(moves.begin(), moves.end(), same);
            if (it == moves.end()) moves.insert(moves.begin(), *previousBest_);
            else std::rotate(moves.begin(), it, it + 1);
        }
    }

    void AddBlockingMoves(std::int32_t cell, std::int32_t s, bool bestOnly, std::vector<Move>& moves) const {
        blocks_.clear();
        AddMovesAt(cell, s, 0, blocks_);
        std::sort(blocks_.begin(), blocks_.end(), Better);
        if (blocks_.empty()) return;
        if (bestOnly) moves.push_back(blocks_.front());
        else moves.insert(moves.end(), blocks_.begin(), blocks_.end());
    }

    std::optional<Move> AnyMove() {
        const std::int32_t s = side_;
        std::vector<Move> moves;
        Generate(s, 1, true, false, moves);
        if (!moves.empty()) return moves.front();
        // Every domino hands the other side its five: lay one all the same.
        for (std::int32_t i = 0; i < CellCount(); ++i) {
            if (cell_[i] != kEmpty) continue;
            for (const std::int32_t n : neighbours_[i])
                if (n >= 0 && cell_[n] == kEmpty) return Move{i, n, 0, 0};
        }
        return std::nullopt;
    }

    bool OutOfTime() {
        if (nodes_ > limits_.maxNodes) return true;
        return (nodes_ & 255) == 0 && spent_ + (Clock::now() - sliceStart_) > limits_.budget;
    }

    // --- The iterations of the deepening and the stack machine that runs one -----------

    void StartIteration() {
        rootBest_.reset();
        top_ = 0;
        Frame& root = stack_[0];
        SetUp(root, side_, depth_, -kInfinity, kInfinity, 0, kQuietPlies);
        if (Enter(root)) FinishIteration();
    }

    void FinishIteration() {
        const std::int32_t maxDepth = std::max(1, limits_.maxDepth);
        bool last = stopped_ || depth_ >= maxDepth;
        if (!stopped_) {
            chosen_ = rootBest_;
            previousBest_ = rootBest_;
            report_.depth = depth_;
            if (rootScore_ >= kWin - kMaxPly || rootScore_ <= -(kWin - kMaxPly)) last = true;  // the outcome is known
        }
        if (!last) {
            ++depth_;
            StartIteration();
            return;
        }
        if (!chosen_) chosen_ = rootBest_ ? rootBest_ : AnyMove();
        report_.nodes = nodes_;
        if (chosen_) {
            report_.move = SearchMove{chosen_->own / cols_, chosen_->own % cols_, chosen_->other / cols_,
                                      chosen_->other % cols_};
        }
        finished_ = true;
    }

    static void SetUp(Frame& f, std::int32_t s, std::int32_t depth, std::int32_t alpha, std::int32_t beta,
                      std::int32_t ply, std::int32_t quietLeft) {
        f.s = s;
        f.depth = depth;
        f.alpha = alpha;
        f.beta = beta;
        f.ply = ply;
        f.quietLeft = quietLeft;
        f.next = 0;
        f.moves.clear();
    }

    // One step: the frame on top tries its next move (a new frame), or is done and hands
    // its value to the one below.
    void Step() {
        Frame& f = stack_[top_];
        if (f.next >= f.moves.size()) {
            Return(f.best);
            return;
        }
        Apply(f.moves[f.next], f.s);
        Frame& child = stack_[++top_];
        SetUp(child, 1 - f.s, f.nextDepth, -f.beta, -f.alpha, f.ply + 1, f.childQuiet);
        if (const auto value = Enter(child)) Return(*value);
    }

    // The frame on top is done with `value`: it goes, and the one below takes the value.
    void Return(std::int32_t value) {
        while (true) {
            if (top_ == 0) {
                FinishIteration();
                return;
            }
            --top_;
            Frame& f = stack_[top_];
            const Move& m = f.moves[f.next];
            Undo(m, f.s);
            if (stopped_) {
                value = 0;
                continue;
            }
            value = -value;
            if (f.quiesce) {
                f.best = std::max(f.best, value);
            } else if (value > f.best) {
                f.best = value;
                if (f.ply == 0) {
                    rootBest_ = m;
                    rootScore_ = value;
                }
            }
            f.alpha = std::max(f.alpha, value);
            ++f.next;
            if (f.alpha < f.beta) return;
            value = f.best;  // a cut: this frame is done too
        }
    }

    // A new position: its value at once where it is known without moves, or nothing with
    // the frame set to go through its moves.
    std::optional<std::int32_t> Enter(Frame& f) {
        ++nodes_;
        if (stopped_ || OutOfTime()) {
            stopped_ = true;
            return 0;
        }
        const std::int32_t s = f.s;
        FiveCells(s, fives_);
        for (const std::int32_t cell : fives_) {
            if (!HasSafeOther(cell, s)) continue;
            if (f.ply == 0) {
                for (const std::int32_t n : neighbours_[cell]) {
                    if (n >= 0 && cell_[n] == kEmpty && !MakesFive(n, 1 - s)) {
                        rootBest_ = Move{cell, n, 0, 0};
                        break;
                    }
                }
                rootScore_ = kWin;
            }
            return kWin - f.ply;
        }
        // A five-cell without a free neighbour is dead: no domino can ever cover it.
        FiveCells(1 - s, threats_);
        std::erase_if(threats_, [this, s](std::int32_t cell) { return !HasSafeOther(cell, 1 - s); });
        if (threats_.size() >= 2 && f.ply > 0) return -(kWin - f.ply - 1);
        if (f.ply >= kMaxPly) return Evaluate(s);
        if (f.depth <= 0 && threats_.empty()) return EnterQuiesce(f);
        if (f.depth <= 0 && f.quietLeft <= 0) return Evaluate(s);
        const bool root = f.ply == 0;
        if (threats_.empty()) {
            Generate(s, root ? limits_.rootWidth : limits_.innerWidth, false, root, f.moves);
            if (f.moves.empty() && root) Generate(s, limits_.rootWidth, true, root, f.moves);
        } else {
            // Beyond the depth only the best way of blocking is followed.
            for (const std::int32_t cell : threats_) AddBlockingMoves(cell, s, f.depth <= 0, f.moves);
        }
        if (f.moves.empty()) return threats_.empty() ? 0 : -(kWin - f.ply - 1);
        f.quiesce = false;
        f.nextDepth = threats_.empty() ? f.depth - 1 : f.depth;
        f.childQuiet = f.depth <= 0 ? f.quietLeft - 1 : f.quietLeft;
        f.best = -kInfinity;
        return std::nullopt;
    }

    // Beyond the depth: the side to move may stand on the rating or go on making fours,
    // each of which the other side must block at once; so a won race of fours is seen.
    std::optional<std::int32_t> EnterQuiesce(Frame& f) {
        const std::int32_t s = f.s;
        const std::int32_t standing = Evaluate(s);
        if (standing >= f.beta || f.quietLeft <= 0) return standing;
        f.alpha = std::max(f.alpha, standing);
        FourCells(s, fours_);
        for (const std::int32_t cell : fours_) {
            blocks_.clear();
            AddMovesAt(cell, s, Gain(cell, s), blocks_);
            if (blocks_.empty()) continue;
            f.moves.push_back(*std::max_element(blocks_.begin(), blocks_.end(),
                                                [](const Move& a, const Move& b) { return a.order < b.order; }));
        }
        std::sort(f.moves.begin(), f.moves.end(), Better);
        if (f.moves.size() > kQuietWidth) f.moves.resize(kQuietWidth);
        if (f.moves.empty()) return standing;
        f.quiesce = true;
        f.nextDepth = 0;
        f.childQuiet = f.quietLeft - 1;
        f.best = standing;
        return std::nullopt;
    }

    std::int32_t rows_;
    std::int32_t cols_;
    std::int32_t side_;
    SearchLimits limits_;
    std::mt19937 random_;

    std::vector<std::int8_t> cell_;
    std::vector<std::array<std::int32_t, kLength>> windows_;
    std::vector<std::uint8_t> state_;  // per window: see kStates
    std::vector<std::vector<std::int32_t>> cellWindows_;
    std::vector<std::array<std::int32_t, 4>> neighbours_;
    std::vector<std::int32_t> near_;    // per cell of the framed board: stones within two cells
    std::vector<std::int32_t> padded_;  // per cell: its place in near_
    std::int32_t stones_ = 0;
    std::int32_t score_[2] = {0, 0};
    WindowSet fourWindows_[2];
    WindowSet threeWindows_[2];
    std::vector<std::int32_t> fiveAt_;  // per cell and side: the side's four-windows through it
    std::vector<std::int32_t> gain_;    // per cell and side: Gain, kept up to date stone by stone

    // Scratch lists, kept to save allocations.
    std::vector<std::int32_t> sortedIds_;
    std::vector<std::int32_t> fives_;
    std::vector<std::int32_t> threats_;
    std::vector<std::int32_t> fours_;
    mutable std::vector<Move> blocks_;

    std::vector<Frame> stack_;
    std::size_t top_ = 0;
    std::int32_t depth_ = 1;
    std::int64_t nodes_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    bool finished_ = false;
    std::optional<Move> rootBest_;
    std::optional<Move> previousBest_;
    std::optional<Move> chosen_;
    std::int32_t rootScore_ = 0;
    SearchReport report_;

    Clock::duration spent_{};
    Clock::time_point sliceStart_ = Clock::now();
    Clock::time_point sliceEnd_;
    std::int64_t sliceNodesEnd_ = 0;
};

DominoSearch::DominoSearch(const QELGrid& grid, QelDominoType side, const SearchLimits& limits, std::uint32_t seed)
    : impl_(std::make_unique<Impl>(grid, side, limits, seed)) {}

DominoSearch::~DominoSearch() = default;

bool DominoSearch::Advance(std::chrono::microseconds slice, std::int64_t sliceNodes) {
    return impl_->Advance(slice, sliceNodes);
}

bool DominoSearch::Finished() const { return impl_->Finished(); }

SearchReport DominoSearch::Report() const { return impl_->Report(); }

SearchReport FindDominoMove(const QELGrid& grid, QelDominoType side, const SearchLimits& limits,
                            std::uint32_t seed) {
    DominoSearch search(grid, side, limits, seed);
    search.Advance(std::chrono::hours(24));
    return search.Report();
}

}  // namespace qel
