#pragma once
// The text of the saved game under "GameList": one record per domino, six fields each
// followed by a comma, and a blank after the sixth ("{0},{1},{2},{3},{4},{5}, ").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct SavedDominoRecord {
    std::int32_t NumMove = 0;
    std::int32_t Col0 = 0;
    std::int32_t ColX = 0;
    std::int32_t Row0 = 0;
    std::int32_t RowX = 0;
    std::string Owner;
    friend bool operator==(const SavedDominoRecord&, const SavedDominoRecord&) = default;
};

std::string FormatSavedDomino(const SavedDominoRecord& record);

struct SavedGameParse {
    std::vector<SavedDominoRecord> records;   // the complete records before any damage
    std::optional<std::string> damage;        // why reading stopped early, if it did
    std::size_t damagedRecord = 0;            // 1-based number of the record that was damaged
};

// Reads the records in order. A number field that is not a decimal integer stops the
// reading at that record; an incomplete last record and the final blank are ignored.
SavedGameParse ParseSavedGame(std::string_view text);

}  // namespace qel
