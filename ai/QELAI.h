#pragma once
// The computer opponent. It looks one move ahead only: it rates every free cell for its
// own stone, turns the best cells into dominoes by putting the opponent's half (which
// every domino carries) where it does least harm, narrows them by the crowding of the
// own half's surroundings and then by nearness to the middle, and picks one survivor at
// random. It works on the shared board with trial stones and leaves the board exactly
// as it found it.
//
// Candidates are plain QELDomino values; only the domino SelectBestCell returns becomes
// a shared object, since only that one ever reaches the board.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "rules/QELCells.h"

namespace qel {

class QELAI {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;
    using Points = std::vector<QELPoint>;
    using Dominoes = std::vector<QELDomino>;
    // The shape of an estimator: rates a cell for a kind and may write the point's
    // LengMy and LengOp. Whole numbers for all stages but the third, which uses doubles.
    template <class Value>
    using EstimateFunction = std::function<Value(QELPoint&, QelDominoType)>;

    // The answer when no domino fits anywhere: NumMove 0, Owner Empty, all cells 0.
    static inline const DominoPtr EmptyDomino = std::make_shared<QELDomino>(0, QelDominoType::Empty);

    // cells is the board to play on (std::invalid_argument when there is none).
    QELAI(bool isX, std::shared_ptr<QELCells> cells);
    virtual ~QELAI() = default;
    QELAI(const QELAI&) = delete;
    QELAI& operator=(const QELAI&) = delete;

    QELCells& Cells() const { return *cells_; }
    bool IsX() const { return isX_; }
    QelDominoType CurType() const { return curType_; }

    // The computer's reply to the last domino laid (nullptr before the first move): its
    // candidates carry that domino's NumMove, or 1 when there is none. The other
    // strengths (QELEasyAI, QELHardAI) answer here in their own way.
    virtual DominoPtr GetLastMove(const DominoPtr& domino);
    // A new domino with DType's half on the chosen cell and the other half on a free
    // neighbour, Owner DType, not yet on the board; EmptyDomino when nothing fits.
    DominoPtr SelectBestCell(QelDominoType DType);

    // The candidates after each stage; every stage runs the ones before it. Stage three
    // narrows the cells before it makes dominoes, which gives the same list faster.
    Dominoes FilterCellsStageOne(QelDominoType DType);
    Dominoes FilterCellsStageTwo(QelDominoType DType);
    Dominoes FilterCellsStageThree(QelDominoType DType);

    // Stage one: the rating of a free cell for DType's stone. 2147483647 where either
    // side's stone completes five, 0 where every domino would hand the opponent an open
    // run of four or more, -1 where no domino fits, otherwise 2..10.
    std::int32_t EstimateForStageOne(QELPoint& location, QelDominoType DType);
    std::int32_t EstimateForStageOne(std::int32_t x, std::int32_t y, QelDominoType DType);
    // A neighbour that would receive the opponent's stone while the trial stone stands
    // beside it: LengMy = what DType gives up there, LengOp = what the opponent gains.
    std::int32_t EstimateForDominoOne(QELPoint& location, QelDominoType DType);
    // Stage two: own stones count twice and opponent stones once in the 3 x 3 block.
    std::int32_t EstimateForStageTwo(QELPoint& location, QelDominoType DType);
    std::int32_t EstimateForStageTwo(std::int32_t x, std::int32_t y, QelDominoType DType);
    // Stage three: minus the distance to the middle cell.
    double EstimateForStageThree(QELPoint& location, QelDominoType DType);
    double EstimateForStageThree(std::int32_t x, std::int32_t y, QelDominoType DType);

    // Replaces the shared generator's seed (it starts from std::random_device), so that a
    // test or a self-play run can repeat its games.
    static void SeedRandom(std::uint32_t seed);

protected:
    // Stage three's dominoes with the first stage's rating of a cell given by firstRating
    // (FilterCellsStageThree passes EstimateForStageOne).
    template <class FirstRating>
    Dominoes BestDominoes(FirstRating&& firstRating, QelDominoType DType);

    // The move number GetLastMove gives its candidates.
    std::int32_t NumMove() const { return NumMove_; }
    void SetNumMove(const DominoPtr& last) { NumMove_ = last ? last->NumMove : 1; }
    static std::mt19937& Random();

    // Every point of source on a free cell whose rating equals the best, in source order.
    template <class Source, class Estimator>
    Points FilterCellsCore(const Source& source, Estimator&& estimator, QelDominoType DType);
    // For each cell, the dominoes toward the neighbours where the opponent's half does
    // least harm (see the definition below).
    template <class Estimator>
    Dominoes FilterDominoCore(const Points& source, Estimator&& estimator, QelDominoType DType);
    // Every domino on two free cells whose own half's rating equals the best, in order.
    template <class Estimator>
    Dominoes FilterCellsDominoCore(const Dominoes& srcDominos, Estimator&& estimator, QelDominoType DType);

private:
    std::shared_ptr<QELCells> cells_;
    bool isX_;
    QelDominoType curType_;
    std::int32_t NumMove_ = 0;
};

// ---- Filters. Templates, so the estimators are called directly in the hot loops.

namespace detail {
// Puts a stone on a cell for the duration of a scope; the cell reads as before after.
class TrialStone {
public:
    TrialStone(QELCells& cells, const QELPoint& at, QelDominoType stone)
        : cells_(cells), at_(at), before_(cells.GetCellValue(at)) {
        cells_.SetCellValue(at_, stone);
    }
    ~TrialStone() { cells_.SetCellValue(at_, before_); }
    TrialStone(const TrialStone&) = delete;
    TrialStone& operator=(const TrialStone&) = delete;

private:
    QELCells& cells_;
    QELPoint at_;
    QelDominoType before_;
};

// Keeps every item offered with the highest rating seen so far, in the order offered.
template <class Value, class Item>
class AllBest {
public:
    explicit AllBest(std::size_t expected = 0) { items_.reserve(expected); }
    void Offer(const Value& rating, const Item& item) {
        if (items_.empty() || rating > bestValue_) {
            items_.clear();
            bestValue_ = rating;
            items_.push_back(item);
        } else if (rating == bestValue_) {
            items_.push_back(item);
        }
    }
    std::vector<Item> Take() && { return std::move(items_); }

private:
    std::vector<Item> items_;
    Value bestValue_{};
};
}  // namespace detail

template <class FirstRating>
QELAI::Dominoes QELAI::BestDominoes(FirstRating&& firstRating, QelDominoType DType) {
    // Stages two and three rate a domino by its own half alone and only read the board,
    // and every best cell of stage one yields at least one domino on two free cells. So
    // narrowing the cells first and making dominoes only for the survivors gives the
    // very list that stage three would keep from stage two's dominoes, in the same
    // order, without making and rating the dominoes that would be thrown away.
    const auto stageTwo = [this](QELPoint& p, QelDominoType t) { return EstimateForStageTwo(p, t); };
    const auto stageThree = [this](QELPoint& p, QelDominoType t) { return EstimateForStageThree(p, t); };
    const Points best = FilterCellsCore(
        FilterCellsCore(FilterCellsCore(cells_->EnumerateCells(), firstRating, DType), stageTwo, DType), stageThree,
        DType);
    return FilterDominoCore(
        best, [this](QELPoint& p, QelDominoType t) { return EstimateForDominoOne(p, t); }, DType);
}

template <class Source, class Estimator>
QELAI::Points QELAI::FilterCellsCore(const Source& source, Estimator&& estimator, QelDominoType DType) {
    using Value = std::invoke_result_t<Estimator&, QELPoint&, QelDominoType>;
    detail::AllBest<Value, QELPoint> best;
    for (QELPoint point : source) {
        if (cells_->GetCellValue(point) != QelDominoType::Empty) continue;
        best.Offer(estimator(point, DType), point);
    }
    return std::move(best).Take();
}

template <class Estimator>
QELAI::Dominoes QELAI::FilterDominoCore(const Points& source, Estimator&& estimator, QelDominoType DType) {
    constexpr std::int32_t kUnrated = std::numeric_limits<std::int32_t>::max();
    Dominoes result;
    result.reserve(source.size() * 4);
    for (const QELPoint& c : source) {
        QELPoint neighbours[4] = {{c.X + 1, c.Y}, {c.X, c.Y + 1}, {c.X - 1, c.Y}, {c.X, c.Y - 1}};
        bool free[4] = {};
        std::int32_t minOp = kUnrated;
        std::int32_t minMy = kUnrated;
        {
            const detail::TrialStone trial(*cells_, c, DType);
            for (int i = 0; i < 4; ++i) {
                free[i] = cells_->GetCellValue(neighbours[i]) == QelDominoType::Empty;
                if (!free[i]) continue;
                estimator(neighbours[i], DType);
                minOp = std::min(minOp, neighbours[i].LengOp);
                minMy = std::min(minMy, neighbours[i].LengMy);
            }
        }
        // The best neighbour is the cheapest for both sides at once; when the two minima
        // fall on different neighbours, the opponent's gain alone decides.
        const auto produced = result.size();
        for (int i = 0; i < 4; ++i) {
            if (free[i] && neighbours[i].LengOp == minOp && neighbours[i].LengMy == minMy)
                result.emplace_back(NumMove_, c.X, c.Y, DType, neighbours[i].X, neighbours[i].Y);
        }
        if (result.size() != produced) continue;
        for (int i = 0; i < 4; ++i) {
            if (free[i] && neighbours[i].LengOp == minOp)
                result.emplace_back(NumMove_, c.X, c.Y, DType, neighbours[i].X, neighbours[i].Y);
        }
    }
    return result;
}

template <class Estimator>
QELAI::Dominoes QELAI::FilterCellsDominoCore(const Dominoes& srcDominos, Estimator&& estimator,
                                             QelDominoType DType) {
    using Value = std::invoke_result_t<Estimator&, QELPoint&, QelDominoType>;
    const QelDominoType opponent = QELCells::GetOpponentDType(DType);
    detail::AllBest<Value, QELDomino> best(srcDominos.size());
    for (const QELDomino& domino : srcDominos) {
        QELPoint own = *QELCells::getPointFromDomiono(domino, DType);
        const QELPoint other = *QELCells::getPointFromDomiono(domino, opponent);
        if (cells_->GetCellValue(own) != QelDominoType::Empty || cells_->GetCellValue(other) != QelDominoType::Empty)
            continue;
        best.Offer(estimator(own, DType), domino);
    }
    return std::move(best).Take();
}

}  // namespace qel
