/*
 * Checks the camera's arithmetic without a scene: the view size for a screen shape and board, the
 * zoom factor of a pinch, and the limits on zooming. ScalingFor yields the starting size together
 * with the smallest and largest size, and ClampOrtho holds a size between such limits. The pinch
 * factor is worked out from finger positions alone.
 */
#include "game/MainCameraBehaviour.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

struct ScalingCase {
    int w, h, N;
    float oSize, maxOrtho, minOrtho;
};

class CameraScalingFigures : public ::testing::TestWithParam<ScalingCase> {};

TEST_P(CameraScalingFigures, FromTheScreenShapeAndBoard) {
    const ScalingCase& c = GetParam();
    const auto s = MainCameraBehaviour::ScalingFor(c.w, c.h, c.N);
    EXPECT_NEAR(s.oSize, c.oSize, 1e-3f);
    EXPECT_NEAR(s.maxCamOrto, c.maxOrtho, 1e-3f);
    EXPECT_NEAR(s.minCamOrto, c.minOrtho, 1e-3f);
}

// oSize is 5 * h / w but at least 7, the maximum is twice oSize and the minimum 3 * oSize / N. For
// 1080 x 1920 and 25 cells: 8.8889, 17.7778 and 8.8889 * 3 / 25 = 1.0667. The two size rules meet
// at a ratio of 1.4.
INSTANTIATE_TEST_SUITE_P(
    ScreenShapes, CameraScalingFigures,
    ::testing::Values(ScalingCase{1080, 1920, 15, 8.8889f, 17.7778f, 1.7778f},
                      ScalingCase{1080, 1920, 25, 8.8889f, 17.7778f, 1.0667f},
                      ScalingCase{1080, 2340, 15, 10.8333f, 21.6667f, 2.1667f},
                      ScalingCase{1080, 2340, 25, 10.8333f, 21.6667f, 1.3f},
                      ScalingCase{1920, 1080, 15, 7, 14, 1.4f},        // landscape
                      ScalingCase{1536, 2048, 25, 7, 14, 0.84f},       // tablet, ratio 1.33
                      ScalingCase{1000, 1400, 15, 7, 14, 1.4f}),       // both branches meet
    [](const auto& info) {
        const ScalingCase& c = info.param;
        return std::to_string(c.w) + "x" + std::to_string(c.h) + "Board" + std::to_string(c.N);
    });

TEST(CameraScalingFigures, PortraitViewIsTenUnitsWide) {
    // 1512 / 1080 is exactly 1.4, the flattest shape that still shows ten units; below it the size
    // stays at 7 and the view gets wider.
    for (int h : {1512, 1920, 2340, 2400}) {
        const auto s = MainCameraBehaviour::ScalingFor(1080, h, 15);
        EXPECT_NEAR(2 * s.oSize * 1080.f / static_cast<float>(h), 10.f, 1e-3f) << h;
    }
}

// Either distance may be zero: as the divisor it would give no usable factor, as the dividend a
// factor of 0.
TEST(PinchScale, TwoFingersOnOnePixelGiveOne) {
    EXPECT_EQ(MainCameraBehaviour::GetScaleFactor({5, 5}, {5, 5}, {0, 0}, {100, 0}), 1.f);
    EXPECT_EQ(MainCameraBehaviour::GetScaleFactor({0, 0}, {100, 0}, {7, 7}, {7, 7}), 1.f);
}

TEST(PinchScale, RatioOfTheFingerDistances) {
    EXPECT_FLOAT_EQ(MainCameraBehaviour::GetScaleFactor({0, 0}, {200, 0}, {0, 0}, {100, 0}), 2.f);
    // The first pair's distance is divided by the second's: 50 / 100.
    EXPECT_FLOAT_EQ(MainCameraBehaviour::GetScaleFactor({0, 0}, {30, 40}, {0, 0}, {0, 100}), 0.5f);
}

TEST(CameraClamp, KeepsTheSizeInItsRange) {
    MainCameraBehaviour camera;
    camera.minCamOrto = 1.0667f;
    camera.maxCamOrto = 17.7778f;
    EXPECT_FLOAT_EQ(camera.ClampOrtho(0.2f), 1.0667f);
    EXPECT_FLOAT_EQ(camera.ClampOrtho(40), 17.7778f);
    EXPECT_FLOAT_EQ(camera.ClampOrtho(8), 8);
}

}  // namespace
}  // namespace qel
