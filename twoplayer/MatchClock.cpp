#include "twoplayer/MatchClock.h"

#include <fmt/format.h>

#include <cmath>

namespace qel {

double RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction < 0.5) return lower;
    if (fraction > 0.5) return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

ClockParts SplitClock(double t) {
    // The whole time is rounded once and then split, so the half second before a full minute
    // reads as that minute (59.6 s is 0:01:00), never as a 60th second. Integer division keeps
    // the sign of the dividend, as fmod does.
    const long long total = static_cast<long long>(RoundHalfEven(t));
    const long long seconds = total % 60;
    const long long minutes = (total / 60) % 60;
    const long long hours = (total / 3600) % 24;
    return {static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds)};
}

std::string ElapsedClockText(ClockParts elapsed) {
    return fmt::format("{}:{:02}:{:02}", elapsed.hours, elapsed.minutes, elapsed.seconds);
}

std::string MatchClockText(ClockParts elapsed, ClockParts remaining) {
    return ElapsedClockText(elapsed) + '\n' + ElapsedClockText(remaining);
}

}  // namespace qel
