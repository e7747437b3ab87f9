// Shrinking by whole factors takes an integer shortcut: it must give the very pixels of the
// general area average, for every alpha (none, full, between) and every factor it takes.
#include "engine/internal/PictureTransform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace engine::picture;

namespace {
// The same seed gives the same pixels on every run, so a mismatch can be reproduced. The width is
// widened to size_t before multiplying, so the product isn't computed in int.
std::vector<std::uint32_t> Noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    const std::uint32_t alphas[] = {0, 255, 1, 254, 128};
    for (auto& p : px) {
        // About one pixel in three takes a listed edge alpha, where rounding and division by alpha
        // matter most; the rest take any value from 0 to 255.
        std::uint32_t a = rng() % 3 == 0 ? alphas[rng() % 5] : rng() % 256;
        p = (rng() & 0xFFFFFFu) | a << 24;
    }
    return px;
}

struct Size {
    int sw, sh, dw, dh;
};
}  // namespace

TEST(Shrink, WholeFactorsGiveTheAreaAverageToTheBit) {
    const Size sizes[] = {{1080, 8, 540, 4}, {64, 64, 32, 32}, {90, 60, 30, 20}, {96, 96, 24, 24},
                          {120, 48, 30, 24}, {40, 36, 40, 9},  {7, 7, 7, 7}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh);
        auto src = Noise(s.sw, s.sh, static_cast<unsigned>(s.sw * 31 + s.dh));
        auto general = ShrinkByArea(src, s.sw, s.sh, s.dw, s.dh);
        // The factors come from integer division, so each size above must divide evenly: 1080x8 to
        // 540x4 gives 2 and 2, 40x36 to 40x9 gives 1 and 4.
        auto quick = ShrinkByWholeFactor(src, s.sw, s.dw, s.dh, s.sw / s.dw, s.sh / s.dh);
        // Stops here on a mismatch, since the loop indexes both pictures by the first one's size.
        ASSERT_EQ(general.size(), quick.size());
        int differing = 0;
        for (std::size_t i = 0; i < general.size(); ++i) differing += general[i] != quick[i];
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(Shrink(src, s.sw, s.sh, s.dw, s.dh), general);
    }
}

TEST(Shrink, OtherRatiosTakeTheAreaAverage) {
    auto src = Noise(100, 70, 5);
    EXPECT_EQ(Shrink(src, 100, 70, 37, 20), ShrinkByArea(src, 100, 70, 37, 20));
    EXPECT_EQ(Shrink(src, 100, 70, 20, 14), ShrinkByArea(src, 100, 70, 20, 14));   // a factor of 5
}
