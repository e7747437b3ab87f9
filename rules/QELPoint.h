#pragma once
// A board coordinate (row X, column Y) with two slots the computer's estimators fill.
// Points are made fresh wherever needed and never kept, so writing the slots is free.
#include <cstdint>

namespace qel {

class QELPoint {
public:
    std::int32_t X = 0;        // row
    std::int32_t Y = 0;        // column
    std::int32_t LengMy = -1;  // estimate for the side being rated; -1 = not rated
    std::int32_t LengOp = -1;  // the same for that side's opponent

    constexpr QELPoint() = default;
    constexpr QELPoint(std::int32_t nX, std::int32_t nY) : X(nX), Y(nY) {}

    friend constexpr bool operator==(const QELPoint&, const QELPoint&) = default;
};

}  // namespace qel
