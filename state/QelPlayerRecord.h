#pragma once
// What the game keeps about the player beyond the options: the strength of the computer
// chosen in the one-player menu and the record of games against it (won, lost, drawn per
// board size and strength, and the current streak). Both live in the preference store
// under keys of their own and are read from it each time, so a restart finds them as
// they were. Strengths are numbered as QelAiLevel: 0 Easy, 1 Normal, 2 Hard.
#include <cstdint>
#include <string>

namespace qel {

struct QelStatsRow {
    std::int32_t won = 0;
    std::int32_t lost = 0;
    std::int32_t drawn = 0;
};

enum class QelOutcome { Won, Lost, Drawn };

class QelPlayerRecord {
public:
    static constexpr std::int32_t kEasy = 0, kNormal = 1, kHard = 2;
    // The row of two-player games over the network, kept beside the strengths.
    static constexpr std::int32_t kNetwork = 3;
    static constexpr const char* kStrengthKey = "qelStrength_1";
    static constexpr const char* kStreakKey = "qelStats_streak";

    // The chosen strength; Normal when none was chosen or the stored value is damaged.
    static std::int32_t Strength();
    static void SetStrength(std::int32_t level);

    // boardSide 15 or 25 (anything else counts as 25), level 0 to 3 (else Normal).
    static QelStatsRow Row(std::int32_t boardSide, std::int32_t level);
    // Wins in a row (> 0), losses in a row (< 0), or 0 (none yet, or a draw last).
    static std::int32_t Streak();
    static void Record(std::int32_t boardSide, std::int32_t level, QelOutcome outcome);
    // Clears every counter and the streak.
    static void Reset();

    static std::string CounterKey(std::int32_t boardSide, std::int32_t level, QelOutcome outcome);
};

}  // namespace qel
