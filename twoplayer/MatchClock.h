#pragma once
// The match clock's arithmetic: a time in seconds split into hours, minutes and seconds,
// and the clock texts. Kept free of the engine so the rounding rule is plain to test.
#include <string>

namespace qel {

struct ClockParts {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4), whatever rounding mode the
// floating-point environment is in.
double RoundHalfEven(double x);

// The time rounded to whole seconds (ties to even), then split: 59.6 s is 0:01:00.
ClockParts SplitClock(double seconds);

// "H:MM:SS" for the elapsed time alone.
std::string ElapsedClockText(ClockParts elapsed);
// "H:MM:SS\nH:MM:SS": elapsed above, remaining below.
std::string MatchClockText(ClockParts elapsed, ClockParts remaining);

}  // namespace qel
