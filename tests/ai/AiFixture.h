#pragma once
// Set-up shared by the computer opponent's tests: a 15 x 15 board (the shared size set
// to match), a fixed seed for the final random pick, and stones drawn straight onto
// the grid.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <utility>

#include "ai/DominoSearch.h"
#include "ai/QELAI.h"
#include "state/Ln_GlMbr.h"
#include "state/SharedDataStatics.h"

namespace qel {

// The search bounded by its node count alone: its wall-clock bound cuts the search short
// on a loaded machine, and then the same position gets another answer.
inline SearchLimits NodeBoundOnly() {
    SearchLimits limits;
    limits.budget = std::chrono::hours(1);
    return limits;
}

class AiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedDataStatics();
        Ln_GlMbr::BoardSizeX = 15;
        Ln_GlMbr::BoardSize = 225;
        QELAI::SeedRandom(20240601);
    }
    void TearDown() override { ResetSharedDataStatics(); }

    static void Stones(QELCells& cells, QelDominoType type, std::initializer_list<std::pair<int, int>> at) {
        for (const auto& [row, col] : at) cells.SetCellValue(row, col, type);
    }
    // A real move far from the action, so the board's NumMove is no longer 0.
    void LayCornerDomino() {
        cells->AddDomino(std::make_shared<QELDomino>(1, 14, 14, QelDominoType::X, 14, 13));
    }

    std::shared_ptr<QELCells> cells = std::make_shared<QELCells>(15, 15, QelRuleType::Free);
};

}  // namespace qel
