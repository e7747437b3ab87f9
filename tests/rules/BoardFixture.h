#pragma once
// Shared set-up for the board tests: the shared statics the board reads are put back to
// known values around every test, and stones can be drawn onto a board directly.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "rules/QELCells.h"
#include "state/Ln_GlMbr.h"
#include "state/SharedDataStatics.h"

namespace qel {

// Reaches the board's private line counts, which the win test and the scores build on.
class QELCellsTestAccess {
public:
    static std::int32_t CountExt(const QELCells& cells, QELPoint start, std::int32_t dx, std::int32_t dy,
                                 QelDominoType type) {
        return cells.CountStonesInDirectionExt(start, dx, dy, type);
    }
    static std::int32_t Count(const QELCells& cells, QELPoint start, std::int32_t dx, std::int32_t dy,
                              QelDominoType type) {
        return cells.CountStonesInDirection(start, dx, dy, type);
    }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedDataStatics();
        Ln_GlMbr::BoardSizeX = 15;
    }
    void TearDown() override { ResetSharedDataStatics(); }

    static void Stones(QELCells& cells, QelDominoType type, std::initializer_list<std::pair<int, int>> at) {
        for (const auto& [row, col] : at) cells.SetCellValue(row, col, type);
    }

    QELCells board{15, 15, QelRuleType::Free};
};

}  // namespace qel
