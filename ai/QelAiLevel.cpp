/*
 * Translates an opponent's strength to and from its name and its stored number, and builds the
 * player that goes with it.
 */
#include "ai/QelAiLevel.h"

#include "ai/QELEasyAI.h"
#include "ai/QELHardAI.h"

namespace qel {

std::string_view QelAiLevelName(QelAiLevel level) {
    switch (level) {
        case QelAiLevel::Easy: return "easy";
        case QelAiLevel::Hard: return "hard";
        case QelAiLevel::Normal: break;
    }
    return "normal";
}

std::optional<QelAiLevel> QelAiLevelFromName(std::string_view name) {
    // Compares with QelAiLevelName's own output, so the spellings live in one place; the match is
    // exact, and "Easy" gives nullopt.
    for (const QelAiLevel level : {QelAiLevel::Easy, QelAiLevel::Normal, QelAiLevel::Hard}) {
        if (name == QelAiLevelName(level)) return level;
    }
    return std::nullopt;
}

QelAiLevel QelAiLevelFromNumber(std::int32_t number) {
    if (number == static_cast<std::int32_t>(QelAiLevel::Easy)) return QelAiLevel::Easy;
    if (number == static_cast<std::int32_t>(QelAiLevel::Hard)) return QelAiLevel::Hard;
    return QelAiLevel::Normal;
}

std::shared_ptr<QELAI> MakeQelAi(QelAiLevel level, bool isX, std::shared_ptr<QELCells> cells,
                                 const SearchLimits& hardLimits) {
    switch (level) {
        case QelAiLevel::Easy: return std::make_shared<QELEasyAI>(isX, std::move(cells));
        case QelAiLevel::Hard: return std::make_shared<QELHardAI>(isX, std::move(cells), hardLimits);
        // Normal shares the return below with values outside the enum, so a player is built either
        // way.
        case QelAiLevel::Normal: break;
    }
    return std::make_shared<QELAI>(isX, std::move(cells));
}

}  // namespace qel
