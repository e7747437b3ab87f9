// A small scene drawn headless must match the stored picture (software renderer).
// Set QEL_UPDATE_GOLDEN=1 to write the picture anew after a deliberate change, then look at it.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;
using namespace enginetest;

namespace {
// Runs when the driver loads the scene by name. Any visible change here, even to a position or a
// text, calls for a new stored picture.
void BuildGoldenScene() {
    SceneCamera(4, {30, 34, 48, 255});
    // A cell board of two colours, an alpha-blended piece turned a quarter and one at 30°.
    auto light = SolidTexture(16, 16, {220, 226, 240, 255}), dark = SolidTexture(16, 16, {90, 110, 160, 255});
    // Offsets of 1.5 centre the 4 x 4 board on the origin, with cell centres from -1.5 to 1.5.
    // Cells with an odd r + c are light.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            auto& cell = CreateObject("cell");
            cell.transform.localPosition = {c - 1.5f, r - 1.5f, 0};
            auto& rend = cell.AddComponent<Renderer>();
            rend.material.mainTexture = (r + c) % 2 ? light : dark;
        }
    std::vector<std::uint32_t> piecePixels(16 * 32);
    // The two halves differ in colour, red in rows 0 to 15 and blue below, so a flipped or wrongly
    // turned picture shows. Alpha 0xE0 lets the cells shine through.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) piecePixels[static_cast<std::size_t>(y) * 16 + x] = y < 16 ? 0xE02020D0u : 0xE0D02020u;
    auto piece = std::make_shared<Texture>(16, 32, piecePixels);
    for (int i = 0; i < 2; ++i) {
        auto& p = CreateObject("piece");
        // The cells lie at z = 0, the pieces at 0.02 and the line at 0.1, which keeps the three
        // layers apart in depth.
        p.transform.localPosition = {i ? 1.f : -1.f, 0, 0.02f};
        p.transform.rotation = i ? 30.f : 90.f;
        auto& rend = p.AddComponent<Renderer>();
        rend.size = {0.9f, 1.8f};
        rend.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
        rend.material.mainTexture = piece;
    }
    auto& line = CreateObject("line").AddComponent<LineRenderer>();
    line.SetPosition(0, {-2, -2, 0.1f});
    line.SetPosition(1, {2, 2, 0.1f});
    line.width = 0.12f;
    auto& canvas = ui::CreateCanvas();
    // The title mixes Cyrillic, Latin and a middle dot, so glyphs from both scripts are part of
    // the comparison.
    auto& title = ui::CreateText(canvas, "title", {0.5f, 0}, {0, 140}, {1000, 160}, "Ход: X · Zug", 110);
    title.GetComponent<Text>()->color = {255, 255, 255, 255};
    ui::CreateButton(canvas, "ok", {0.5f, 1}, {0, -150}, {500, 160}, nullptr, [] {}, "OK");
}

// The largest difference over red, green and blue, with alpha left out: {10, 20, 30} against {10,
// 50, 25} gives 30.
int Difference(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
}  // namespace

TEST(GoldenImage, SmallSceneMatchesTheStoredPicture) {
    SceneManager::Register("Golden", BuildGoldenScene);
    TestDriver driver(180, 320);
    driver.LoadScene("Golden");
    const std::filesystem::path golden = std::filesystem::path(QEL_ENGINE_GOLDEN_DIR) / "small-scene.png";
    // Being set is enough, whatever the value, so "0" also rewrites the picture. The save is
    // asserted before the skip, so a failed write is reported as a failure.
    if (std::getenv("QEL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(driver.SaveFrame(golden));
        GTEST_SKIP() << "wrote " << golden;
    }
    Frame expected = LoadFrame(golden), actual = Capture(driver);
    // The sizes must be asserted first: the loop below indexes the expected pixels by the actual
    // count and would run past the end of a smaller picture.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int off = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (Difference(actual.pixels[i], expected.pixels[i]) > 24) ++off;
    // Allows half a percent of the pixels to be off by more than 24: for a 180 x 320 frame, 288 of
    // 57600.
    EXPECT_LE(off, static_cast<int>(actual.pixels.size() / 200)) << "pixels that differ from " << golden;
}
