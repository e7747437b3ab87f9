#pragma once
// The placement rule a board is made with. Every board of the game uses Free and no
// operation consults it; it is kept so a board says what it was made for.
#include <cstdint>

namespace qel {

enum class QelRuleType : std::int32_t {
    Free = 0,
    PartiallyLimited = 1,
    Limited = 2,
};

}  // namespace qel
