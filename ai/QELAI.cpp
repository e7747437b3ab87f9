#include "ai/QELAI.h"

#include <cmath>
#include <stdexcept>

namespace qel {

namespace {
constexpr std::int32_t kFive = std::numeric_limits<std::int32_t>::max();
}

QELAI::QELAI(bool isX, std::shared_ptr<QELCells> cells)
    : cells_(std::move(cells)), isX_(isX), curType_(isX ? QelDominoType::X : QelDominoType::O) {
    if (!cells_) throw std::invalid_argument("the computer opponent needs a board");
}

std::mt19937& QELAI::Random() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void QELAI::SeedRandom(std::uint32_t seed) { Random().seed(seed); }

QELAI::DominoPtr QELAI::GetLastMove(const DominoPtr& domino) {
    NumMove_ = domino ? domino->NumMove : 1;
    return SelectBestCell(curType_);
}

QELAI::DominoPtr QELAI::SelectBestCell(QelDominoType DType) {
    const Dominoes list = FilterCellsStageThree(DType);
    if (list.empty()) return EmptyDomino;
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
    return FilterCellsDominoCore(
        FilterCellsStageTwo(DType), [this](QELPoint& p, QelDominoType t) { return EstimateForStageThree(p, t); },
        DType);
}

std::int32_t QELAI::EstimateForStageOne(QELPoint& location, QelDominoType DType) {
    QELCells& cells = *cells_;
    if (cells.isSinglCell(location)) return -1;
    const QelDominoType opponent = QELCells::GetOpponentDType(DType);
    const std::int32_t five = cells.GameSize();
    const std::int32_t my = cells.CalcScore(location, DType);
    const std::int32_t op = cells.CalcScore(location, opponent);
    std::int32_t myValue = kFive;
    if (my + 1 < five) {
        // Wherever the other half went, it would give the opponent a strong point.
        if (cells.CalcScoreNear(location, DType) >= five) return 0;
        myValue = my + cells.CalcScoreExt(location, DType) + 2;
    }
    const std::int32_t opValue = op + 1 >= five ? kFive : op + cells.CalcScoreExt(location, opponent) + 2;
    location.LengMy = myValue;
    location.LengOp = opValue;
    return std::max(myValue, opValue);
}

std::int32_t QELAI::EstimateForStageOne(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageOne(location, DType);
}

std::int32_t QELAI::EstimateForDominoOne(QELPoint& location, QelDominoType DType) {
    const std::int32_t given = cells_->CalcScoreExt(location, DType);
    const std::int32_t gained = cells_->CalcScoreExt(location, QELCells::GetOpponentDType(DType));
    location.LengMy = given + 1;
    location.LengOp = gained + 1;
    return given + 1;
}

std::int32_t QELAI::EstimateForStageTwo(QELPoint& location, QelDominoType DType) {
    const QelDominoType opponent = QELCells::GetOpponentDType(DType);
    std::int32_t own = 0;
    std::int32_t opp = 0;
    for (std::int32_t x = location.X - 1; x <= location.X + 1; ++x) {
        for (std::int32_t y = location.Y - 1; y <= location.Y + 1; ++y) {
            const QelDominoType value = cells_->GetCellValue(x, y);
            own += value == DType ? 1 : 0;
            opp += value == opponent ? 1 : 0;
        }
    }
    return opp + 2 * own;
}

std::int32_t QELAI::EstimateForStageTwo(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageTwo(location, DType);
}

double QELAI::EstimateForStageThree(QELPoint& location, QelDominoType /*DType*/) {
    const std::int32_t dx = location.X - cells_->SizeCol() / 2;
    const std::int32_t dy = location.Y - cells_->SizeRow() / 2;
    return -std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

double QELAI::EstimateForStageThree(std::int32_t x, std::int32_t y, QelDominoType DType) {
    QELPoint location(x, y);
    return EstimateForStageThree(location, DType);
}

}  // namespace qel
