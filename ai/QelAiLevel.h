#pragma once
// The three strengths of the computer opponent. Normal is QELAI itself; Easy slips now
// and then, Hard searches.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "ai/DominoSearch.h"

namespace qel {

class QELAI;
class QELCells;

enum class QelAiLevel : std::int32_t { Easy = 0, Normal = 1, Hard = 2 };

// "easy", "normal", "hard".
std::string_view QelAiLevelName(QelAiLevel level);
std::optional<QelAiLevel> QelAiLevelFromName(std::string_view name);
// A stored number back to a level; anything unknown is Normal.
QelAiLevel QelAiLevelFromNumber(std::int32_t number);

// The opponent of that strength playing X (isX) or O on cells; Hard searches within hardLimits.
std::shared_ptr<QELAI> MakeQelAi(QelAiLevel level, bool isX, std::shared_ptr<QELCells> cells,
                                 const SearchLimits& hardLimits = {});

}  // namespace qel
