// Language choice: the device's language code and the settings menu's list positions.
#include "state/LanguageCodes.h"
#include "state/Ln_GlMbr.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>

namespace qel {

namespace {
constexpr std::int32_t kEnglish = 1;
}

namespace {
// The interface language a language code names, if the game has texts in it.
std::optional<std::int32_t> OwnLanguageIndex(std::string_view code) {
    // Accept a whole locale too ("de_DE", "ru-RU", "FR"): only the language part counts.
    std::string language(code.substr(0, code.find_first_of("_-.@")));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static constexpr std::array<std::pair<std::string_view, std::int32_t>, 5> kOwnTexts{{
        {"ru", 0}, {"en", kEnglish}, {"de", 2}, {"es", 3}, {"fr", 4},
    }};
    for (const auto& [prefix, index] : kOwnTexts)
        if (language == prefix) return index;
    return std::nullopt;
}
}  // namespace

std::int32_t LanguageIndexForCode(std::string_view code) { return OwnLanguageIndex(code).value_or(kEnglish); }

std::int32_t LanguageIndexForCodes(std::span<const std::string> codes) {
    for (const auto& code : codes)
        if (auto index = OwnLanguageIndex(code)) return *index;
    return kEnglish;
}

std::int32_t Ln_GlMbr::GetLangNum(std::int32_t InterLangNum) {
    for (std::size_t i = 0; i < LangNum.size(); ++i)
        if (LangNum[i] == InterLangNum) return static_cast<std::int32_t>(i);
    return kEnglish;  // the list position of English, also where an unknown index lands
}

}  // namespace qel
