/*
 * Rates cells and narrows them in stages to choose one domino for the simple opponent. GetLastMove
 * first stores the move number, which the filters stamp on every candidate, and SelectBestCell
 * then draws one of stage three's survivors. Estimators speak to the filters in two ways: through
 * the returned rating, and through LengMy and LengOp written into the point. All instances share
 * one random generator.
 */
#include "ai/QELAI.h"

#include <cmath>
#include <stdexcept>

namespace qel {

namespace {
// The largest value, so completing or stopping a five outranks any rating built from run lengths.
constexpr std::int32_t kFive = std::numeric_limits<std::int32_t>::max();
}

QELAI::QELAI(bool isX, std::shared_ptr<QELCells> cells)
    : cells_(std::move(cells)), isX_(isX), curType_(isX ? QelDominoType::X : QelDominoType::O) {
    // The member is tested, not the parameter, which has already been moved from.
    if (!cells_) throw std::invalid_argument("the computer opponent needs a board");
}

std::mt19937& QELAI::Random() {
    // Created and seeded on first use; SeedRandom goes through here too and then replaces that
    // seed.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void QELAI::SeedRandom(std::uint32_t seed) { Random().seed(seed); }

QELAI::DominoPtr QELAI::GetLastMove(const DominoPtr& domino) {
    SetNumMove(domino);
    return SelectBestCell(curType_);
}

QELAI::DominoPtr QELAI::SelectBestCell(QelDominoType DType) {
    const Dominoes list = FilterCellsStageThree(DType);
    if (list.empty()) return EmptyDomino;
    // A single survivor uses no random number, so a seeded sequence advances only when there is a
    // choice.
    if (list.size() == 1) return std::make_shared<QELDomino>(list.front());
    std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
    return std::make_shared<QELDomino>(list[pick(Random())]);
}

QELAI::Dominoes QELAI::FilterCellsStageOne(QelDominoType DType) {
    QELCells::GetOpponentDType(DType);  // X or O only, whatever the board holds
    const Points cells = FilterCellsCore(
        cells_->EnumerateCells(), [this](QELPoint& p, QelDominoType t) { return EstimateForStageOne(p, t); }, DType);
    return FilterDominoCore(
        cells, [this](QELPoint& p, QelDominoType t) { return EstimateForDominoOne(p, t); }, DType);
}

QELAI::Dominoes QELAI::FilterCellsStageTwo(QelDominoType DType) {
    return FilterCellsDominoCore(
        FilterCellsStageOne(DType), [this](QELPoint& p, QelDominoType t) { return EstimateForStageTwo(p, t); },
        DType);
}

QELAI::Dominoes QELAI::FilterCellsStageThree(QelDominoType DType) {
    QELCells::GetOpponentDType(DType);  // X or O only, whatever the board holds
    return BestDominoes([this](QELPoint& p, QelDominoType t) { return EstimateForStageOne(p, t); }, DType);
}

std::int32_t QELAI::EstimateForStageOne(QELPoint& location, QelDominoType DType) {
    QELCells& cells = *cells_;
    // The early returns of -1 and 0 leave LengMy and LengOp as they were.
    if (cells.isSinglCell(location)) return -1;
    const QelDominoType opponent = QELCells::GetOpponentDType(DType);
    const std::int32_t five = cells.GameSize();
    const QELLineScores scores = cells.CalcScores(location);
    const std::int32_t my = scores.Score(DType);
    const std::int32_t op = scores.Score(opponent);
    std::int32_t myValue = kFive;
    // With a GameSize of 5, four stones in line skip this block and keep kFive. Two stones with an
    // Ext of 1 rate 2 + 1 + 2 = 5.
    if (my + 1 < five) {
        // Wherever the other half went, it would give the opponent a strong point.
        if (cells.CalcScoreNear(location, DType) >= five) return 0;
        myValue = my + scores.Ext(DType) + 2;
    }
    const std::int32_t opValue = op + 1 >= five ? kFive : op + scores.Ext(opponent) + 2;
    location.LengMy = myValue;
    location.LengOp = opValue;
    // Taking the larger value makes hindering the opponent count as much as building.
    return std::max(myValue, opValue);
}

std::int32_t QELAI::EstimateForStageOne(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageOne(location, DType);
}

std::int32_t QELAI::EstimateForDominoOne(QELPoint& location, QelDominoType DType) {
    // FilterDominoCore calls this while its trial stone lies on the board, so the scores include
    // it. It ignores the returned number and compares the two fields.
    const QELLineScores scores = cells_->CalcScores(location);
    const std::int32_t given = scores.Ext(DType);
    const std::int32_t gained = scores.Ext(QELCells::GetOpponentDType(DType));
    location.LengMy = given + 1;
    location.LengOp = gained + 1;
    return given + 1;
}

std::int32_t QELAI::EstimateForStageTwo(QELPoint& location, QelDominoType DType) {
    const QelDominoType opponent = QELCells::GetOpponentDType(DType);
    const QELGrid& grid = cells_->MassiveCells();
    std::int32_t own = 0;
    std::int32_t opp = 0;
    const auto count = [&](QelDominoType value) {
        own += value == DType ? 1 : 0;
        opp += value == opponent ? 1 : 0;
    };
    if (grid.Contains(location.X, location.Y)) {
        // The block stays within the grid's None frame, which counts for neither side.
        const QelDominoType* middle = grid.Data() + grid.Index(location.X, location.Y);
        for (std::int32_t dx = -1; dx <= 1; ++dx)
            for (std::int32_t dy = -1; dy <= 1; ++dy) count(middle[grid.Offset(dx, dy)]);
    } else {
        for (std::int32_t x = location.X - 1; x <= location.X + 1; ++x)
            for (std::int32_t y = location.Y - 1; y <= location.Y + 1; ++y) count(cells_->GetCellValue(x, y));
    }
    // Two own stones and three of the opponent give 3 + 2 * 2 = 7.
    return opp + 2 * own;
}

std::int32_t QELAI::EstimateForStageTwo(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageTwo(location, DType);
}

double QELAI::EstimateForStageThree(QELPoint& location, QelDominoType /*DType*/) {
    const std::int32_t dx = location.X - cells_->SizeCol() / 2;
    const std::int32_t dy = location.Y - cells_->SizeRow() / 2;
    // The filters keep the highest rating, so the distance is negated. Equal squared distances
    // give identical doubles, which makes exact ties reliable: offsets (3, 4) and (5, 0) both
    // yield -5.
    return -std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double QELAI::EstimateForStageThree(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageThree(location, DType);
}

}  // namespace qel
