#pragma once
// The two end cells of a line of stones, as win detection reports the winning line.
#include <cstdint>

#include "rules/QelDominoType.h"

namespace qel {

class QELLine {
public:
    // Rows first, then columns: the order the win test has them in.
    constexpr QELLine(QelDominoType lineType, std::int32_t rStart, std::int32_t rEnd,
                      std::int32_t cStart, std::int32_t cEnd)
        : Type(lineType), RowStart(rStart), ColStart(cStart), RowEnd(rEnd), ColEnd(cEnd) {}

    const QelDominoType Type;
    const std::int32_t RowStart;
    const std::int32_t ColStart;
    const std::int32_t RowEnd;
    const std::int32_t ColEnd;
};

}  // namespace qel
