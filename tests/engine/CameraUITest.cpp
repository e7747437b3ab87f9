// Screen <-> world conversion and the canvas scaling at several screen shapes.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {
// Checks the camera's conversion between screen and world points, and the canvas scale that fits a
// 1080 x 1920 reference frame to the screen. Each test first builds a TestDriver of the wanted
// size, and the camera or canvas made after it is measured against that size. The last test goes
// further and measures drawn text in the captured pixels.
struct Shape {
    int width, height;
};
class ScreenShapes : public ::testing::TestWithParam<Shape> {};
}  // namespace

TEST_P(ScreenShapes, ScreenToWorldAndBackIsTheSamePoint) {
    TestDriver driver(GetParam().width, GetParam().height);
    auto& o = CreateObject("cam");
    o.transform.localPosition = {3, -2, -10};
    auto& cam = o.AddComponent<Camera>();
    cam.orthographicSize = 7;
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    // The centre is the camera; the top edge is orthographicSize above it.
    EXPECT_EQ(cam.ScreenToWorldPoint({w / 2, h / 2, 0}), (Vec3{3, -2, -10}));
    // Screen y grows downwards and world y upwards, so screen row 0 is the high edge: -2 + 7 = 5.
    EXPECT_NEAR(cam.ScreenToWorldPoint({w / 2, 0, 0}).y, 5, 1e-4f);
    EXPECT_NEAR(cam.ScreenToWorldPoint({0, h / 2, 0}).x, 3 - 7 * w / h, 1e-4f) << "width = height * aspect";
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{w, h, 0}, Vec3{w * 0.3f, h * 0.8f, 0}}) {
        Vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST_P(ScreenShapes, CanvasScalesUniformlyAndKeepsEdgeAnchorsAtTheEdges) {
    TestDriver driver(GetParam().width, GetParam().height);
    const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
    // The smaller ratio wins, so the whole reference frame fits: 1600 x 1200 gives min(1.48,
    // 0.625) = 0.625.
    const float k = std::min(w / 1080, h / 1920);
    EXPECT_FLOAT_EQ(Canvas::Scale(), k);
    // The frame grows in the direction with room to spare: at 1600 x 1200 it is 2560 x 1920
    // reference units, which is why edge anchors still reach the real edges.
    EXPECT_NEAR(Canvas::FrameSize().x * k, w, 1e-3f);
    EXPECT_NEAR(Canvas::FrameSize().y * k, h, 1e-3f);
    auto& canvas = ui::CreateCanvas();
    auto& corner = ui::CreateImage(canvas, "corner", {1, 1}, {-10, -20}, {100, 50}, nullptr);
    // With this pivot the offset runs from the screen's corner to the image's own corner; at scale
    // 0.625 the right edge lands at 1600 - 6.25 = 1593.75.
    corner.GetComponent<RectTransform>()->pivot = {1, 1};
    Rect r = corner.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x + r.width, w - 10 * k, 1e-3f) << "anchored to the right edge";
    EXPECT_NEAR(r.y + r.height, h - 20 * k, 1e-3f) << "anchored to the bottom edge";
    EXPECT_NEAR(r.width, 100 * k, 1e-3f);
    // A child is placed in its parent's rectangle.
    auto& panel = ui::CreateImage(canvas, "panel", {0, 0}, {0, 0}, {400, 200}, nullptr);
    panel.GetComponent<RectTransform>()->pivot = {0, 0};
    auto& inner = ui::CreateImage(panel, "inner", {1, 1}, {0, 0}, {40, 40}, nullptr);
    Rect ir = inner.GetComponent<RectTransform>()->ReferenceRect();
    // The anchor is the panel's far corner, (400, 200), and the image is centred on it: 400 - 20 =
    // 380 and 200 - 20 = 180. These are reference units, so they hold for every screen shape.
    EXPECT_EQ(ir, (Rect{380, 180, 40, 40}));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapes,
                         ::testing::Values(Shape{1080, 1920}, Shape{1080, 2340}, Shape{1600, 1200}),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.width, info.param.height); });

TEST(CanvasText, FontSizeFollowsTheCanvasScale) {
    // The same text at two screen sizes: its ink is half as tall on the half-size screen.
    auto inkHeight = [](int w, int h) {
        TestDriver driver(w, h);
        auto& canvas = ui::CreateCanvas();
        auto& t = ui::CreateText(canvas, "t", {0.5f, 0.5f}, {}, {1000, 400}, "H", 200);
        t.GetComponent<Text>()->color = {255, 255, 255, 255};
        driver.RunFrames(1);
        Frame f = Capture(driver);
        // The range starts inside out; if no pixel is bright, the height comes out negative and
        // the check for more than 100 fails.
        int top = f.height, bottom = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.at(x, y).r > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    int full = inkHeight(1080, 1920), half = inkHeight(540, 960);
    EXPECT_GT(full, 100);
    // Heights are whole pixels, and doubling the smaller one doubles its rounding error too, hence
    // the tolerance.
    EXPECT_NEAR(half * 2, full, 4);
}
