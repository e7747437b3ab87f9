#pragma once
// The device-language rule without the device: which interface language a two-letter
// language code selects. Kept apart from the engine so the board-model layer and plain
// tests can use it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qel {

// 0 Russian, 2 German, 3 Spanish, 4 French; English for every other code (including
// English itself, an empty code and "C"). A full locale ("de_DE") counts by its language.
std::int32_t LanguageIndexForCode(std::string_view code);
// The first of the user's languages (most wanted first) that the game has texts in;
// English when none is.
std::int32_t LanguageIndexForCodes(std::span<const std::string> codes);

}  // namespace qel
