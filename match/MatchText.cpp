/*
 * Picks one entry of a text table by Ln_GlMbr::language and hands out a shared empty string for an
 * index outside it.
 */
#include "match/MatchText.h"

namespace qel {

const std::string& MatchText(const TextTable& table) {
    static const std::string none;
    const auto language = Ln_GlMbr::language;
    if (language < 0 || language >= static_cast<std::int32_t>(table.size())) return none;
    return table[static_cast<std::size_t>(language)];
}

}  // namespace qel
