/*
 * Writes one domino as a line of comma-ended fields and reads such text back. The parser cuts at
 * each comma, collects five numbers and completes a record with the sixth field as its owner.
 * Damage ends the reading but keeps the records already complete.
 */
#include "session/SavedGameText.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace qel {

std::string FormatSavedDomino(const SavedDominoRecord& r) {
    return fmt::format("{0},{1},{2},{3},{4},{5}, ", r.NumMove, r.Col0, r.ColX, r.Row0, r.RowX, r.Owner);
}

namespace {

std::string_view Trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::optional<std::int32_t> DecimalField(std::string_view field) {
    const std::string_view digits = Trimmed(field);
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    // from_chars stops at the first character it can't use, so "12a" is caught by ptr not reaching
    // the end, and a number too large for 32 bits by ec.
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

SavedGameParse ParseSavedGame(std::string_view text) {
    SavedGameParse out;
    std::array<std::int32_t, 5> numbers{};
    int fieldNo = 0;   // 0..5 within the current record
    for (auto comma = text.find(','); comma != std::string_view::npos; comma = text.find(',')) {
        const std::string_view field = text.substr(0, comma);
        // The blank after a record's last comma becomes the start of the next first field, where
        // DecimalField trims it.
        text.remove_prefix(comma + 1);
        if (fieldNo < 5) {
            const auto value = DecimalField(field);
            if (!value) {
                // With two complete records read, the damaged one is number 3.
                out.damagedRecord = out.records.size() + 1;
                out.damage = fmt::format("field {} \"{}\" is not a number", fieldNo + 1, Trimmed(field));
                return out;
            }
            numbers[static_cast<std::size_t>(fieldNo++)] = *value;
            continue;
        }
        // The owner is stored untrimmed, exactly as it stands between the commas.
        out.records.push_back({numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], std::string(field)});
        fieldNo = 0;
    }
    return out;
}

}  // namespace qel
