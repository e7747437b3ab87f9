/*
 * Splits a time in seconds into whole hours, minutes and seconds and prints one or two such times
 * as h:mm:ss lines.
 */
#include "match/MatchClock.h"

#include <fmt/format.h>

#include <cmath>

namespace qel {

double RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction < 0.5) return lower;
    if (fraction > 0.5) return lower + 1;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

ClockParts SplitClock(double t) {
    // fmod keeps the sign of the dividend, as the clock's remainder rule asks.
    const double seconds = RoundHalfEven(std::fmod(t, 60.0));
    // The seconds are already rounded, so the quotient can miss a whole number: 3725.5 gives 6
    // seconds, 1.99 rounded to 2 minutes, then 1 hour.
    const double minutes = RoundHalfEven(std::fmod((t - seconds) / 60.0, 60.0));
    const double hours = RoundHalfEven(std::fmod((t - seconds - minutes * 60.0) / 3600.0, 24.0));
    return {static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds)};
}

std::string ElapsedClockText(ClockParts elapsed) {
    return fmt::format("{}:{:02}:{:02}", elapsed.hours, elapsed.minutes, elapsed.seconds);
}

std::string MatchClockText(ClockParts elapsed, ClockParts remaining) {
    return ElapsedClockText(elapsed) + '\n' + ElapsedClockText(remaining);
}

}  // namespace qel
