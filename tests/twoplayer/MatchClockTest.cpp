// The clock's arithmetic: rounding ties to even and the split into hours, minutes, seconds.
#include "twoplayer/MatchClock.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace qel {
namespace {

// Pins down the clock functions with tables of times and expected results, ties and carries above
// all. Each case stands alone; only the rounding-mode one touches process-wide state, and it puts
// that back.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    struct Case { double x, rounded; };
    for (auto [x, rounded] : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{58.5, 58}, Case{59.5, 60},
                              Case{-0.5, 0}, Case{-1.5, -2}, Case{59.4, 59}, Case{59.6, 60}, Case{3.0, 3}})
        EXPECT_EQ(RoundHalfEven(x), rounded) << x;
}

TEST(RoundHalfEven, IgnoresTheFloatingPointRoundingMode) {
    const int saved = std::fegetround();
    std::fesetround(FE_UPWARD);
    const double tie = RoundHalfEven(2.5), below = RoundHalfEven(59.4);
    // Restored before the expectations, so their own work and later tests run in the usual mode.
    std::fesetround(saved);
    EXPECT_EQ(tie, 2);
    EXPECT_EQ(below, 59);
}

TEST(SplitClock, RoundsTheWholeTimeThenSplitsIt) {
    struct Case { double t; int h, m, s; };
    // 59.6 rounds to 60 first and so becomes one minute, never 60 seconds. 90000 seconds are 25
    // hours and give 1: hours wrap at 24.
    for (auto [t, h, m, s] : {Case{0, 0, 0, 0}, Case{59.4, 0, 0, 59}, Case{59.6, 0, 1, 0}, Case{60, 0, 1, 0},
                              Case{119.6, 0, 2, 0}, Case{299.6, 0, 5, 0}, Case{3599.7, 1, 0, 0}, Case{3661, 1, 1, 1}, Case{5400, 1, 30, 0},
                              Case{7200, 2, 0, 0}, Case{90000, 1, 0, 0}}) {
        const auto parts = SplitClock(t);
        EXPECT_EQ(parts.hours, h) << t;
        EXPECT_EQ(parts.minutes, m) << t;
        EXPECT_EQ(parts.seconds, s) << t;
    }
}

TEST(ClockText, PadsMinutesAndSecondsToTwoDigits) {
    EXPECT_EQ(ElapsedClockText({0, 0, 5}), "0:00:05");
    // Formatting does not carry: 60 seconds print as given.
    EXPECT_EQ(ElapsedClockText({12, 3, 60}), "12:03:60");
    EXPECT_EQ(MatchClockText({0, 1, 2}, {1, 30, 0}), "0:01:02\n1:30:00");
}

}  // namespace
}  // namespace qel
