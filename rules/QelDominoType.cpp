/*
 * Converts owner values to text and back through one table, so both directions always agree on the
 * names.
 */
#include "rules/QelDominoType.h"

#include <array>
#include <utility>

namespace qel {

namespace {
constexpr std::array<std::pair<QelDominoType, std::string_view>, 4> kNames{{
    {QelDominoType::O, "O"},
    {QelDominoType::X, "X"},
    {QelDominoType::Empty, "Empty"},
    {QelDominoType::None, "None"},
}};
}  // namespace

std::string_view QelDominoTypeName(QelDominoType type) {
    for (const auto& [value, name] : kNames) {
        if (value == type) return name;
    }
    // Reached only when the enum holds a number outside the table's four entries.
    return "None";
}

std::optional<QelDominoType> QelDominoTypeFromName(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

}  // namespace qel
