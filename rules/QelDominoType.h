#pragma once
// What a cell holds and which side a domino belongs to. The numbers are fixed: the
// saved game writes an owner by its name, and a free cell is recognised by 8 alone.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {

enum class QelDominoType : std::int32_t {
    O = 0,
    X = 1,
    Empty = 8,  // a free cell; as an owner, the computer's "no move" marker
    None = 9,   // no cell (a read outside the grid); as an owner, a tap's domino not laid yet
};

// The name of a value as the saved game stores it ("X", "O", "Empty", "None").
std::string_view QelDominoTypeName(QelDominoType type);

// The value with exactly this name (case-sensitive), or nothing.
std::optional<QelDominoType> QelDominoTypeFromName(std::string_view name);

}  // namespace qel
