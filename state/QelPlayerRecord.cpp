/*
 * Keeps the player's chosen strength and game counters as single numbers in the preference store.
 * Record, Row and Reset all get their keys from CounterKey, so they agree on where a counter lies.
 * Each change ends in StoreMessages::Save, which writes the store and can tell the player of a
 * failure.
 */
#include "state/QelPlayerRecord.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/PlayerPrefs.h"
#include "state/StoreMessages.h"

namespace qel {

namespace {

namespace Prefs = engine::PlayerPrefs;

// The upper bound depends on the use: Strength stops at kHard, so a stored 3 reads as Normal,
// while CounterKey accepts 3 as the network row.
std::int32_t KnownLevel(std::int32_t level, std::int32_t last = QelPlayerRecord::kNetwork) {
    return level >= QelPlayerRecord::kEasy && level <= last ? level : QelPlayerRecord::kNormal;
}

const char* OutcomeName(QelOutcome outcome) {
    switch (outcome) {
        case QelOutcome::Won: return "won";
        case QelOutcome::Lost: return "lost";
        case QelOutcome::Drawn: break;
    }
    return "drawn";
}

// A counter read back; a damaged (negative) value counts as none.
std::int32_t Counter(const std::string& key) { return std::max(0, Prefs::GetInt(key, 0)); }

}  // namespace

std::int32_t QelPlayerRecord::Strength() { return KnownLevel(Prefs::GetInt(kStrengthKey, kNormal), kHard); }

void QelPlayerRecord::SetStrength(std::int32_t level) {
    Prefs::SetInt(kStrengthKey, KnownLevel(level, kHard));
    StoreMessages::Save();
}

std::string QelPlayerRecord::CounterKey(std::int32_t boardSide, std::int32_t level, QelOutcome outcome) {
    // Side 19 with level 7 gives "qelStats_25_1_won" for a win. Changing the pattern would leave
    // the counters already stored unread.
    return fmt::format("qelStats_{}_{}_{}", boardSide == 15 ? 15 : 25, KnownLevel(level), OutcomeName(outcome));
}

QelStatsRow QelPlayerRecord::Row(std::int32_t boardSide, std::int32_t level) {
    return {Counter(CounterKey(boardSide, level, QelOutcome::Won)), Counter(CounterKey(boardSide, level, QelOutcome::Lost)),
            Counter(CounterKey(boardSide, level, QelOutcome::Drawn))};
}

std::int32_t QelPlayerRecord::Streak() { return Prefs::GetInt(kStreakKey, 0); }

void QelPlayerRecord::Record(std::int32_t boardSide, std::int32_t level, QelOutcome outcome) {
    const std::string key = CounterKey(boardSide, level, outcome);
    Prefs::SetInt(key, Counter(key) + 1);
    const std::int32_t streak = Streak();
    std::int32_t next = 0;
    // A win after 3 gives 4, a loss after 3 gives -1, and a draw leaves next at 0.
    if (outcome == QelOutcome::Won) next = streak > 0 ? streak + 1 : 1;
    if (outcome == QelOutcome::Lost) next = streak < 0 ? streak - 1 : -1;
    Prefs::SetInt(kStreakKey, next);
    StoreMessages::Save();
}

void QelPlayerRecord::Reset() {
    // Visits 2 sides, 4 levels and 3 outcomes, 24 keys in all. The chosen strength is not among
    // them and stays.
    for (const std::int32_t side : {15, 25})
        for (std::int32_t level = kEasy; level <= kNetwork; ++level)
            for (const QelOutcome outcome : {QelOutcome::Won, QelOutcome::Lost, QelOutcome::Drawn})
                Prefs::DeleteKey(CounterKey(side, level, outcome));
    Prefs::DeleteKey(kStreakKey);
    StoreMessages::Save();
}

}  // namespace qel
