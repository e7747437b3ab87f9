// The match list window's GUI skin, sized from the screen on every GUI pass.
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "match/LnMatchsList.h"
#include "tests/match/MatchTestSupport.h"

namespace qel {
namespace {

// Checks that the match list's scroll bar and button font are computed from the screen size, and
// that the skin holding them is current only while its window lives. The first test calls the
// static sizing directly with chosen sizes; the other two let a driver frame run the GUI pass on a
// real component and then look at the global skin pointer.
TEST(LnMatchsListSkin, SizesFollowTheScreen) {
    struct Case { int w, h; int font; float bar, thumbW, thumbH; };
    for (auto c : {Case{1080, 1920, 76, 129.6f, 124.2f, 144}, Case{540, 960, 38, 64.8f, 62.1f, 72},
                   Case{1080, 1930, 76, 129.6f, 124.2f, 144}}) {   // 1930 / 16 truncates to 120
        engine::GUISkin skin;
        LnMatchsList::SizeSkin(skin, c.w, c.h);
        EXPECT_EQ(skin.button.fontSize, c.font) << c.w << "x" << c.h;
        EXPECT_TRUE(skin.verticalScrollbar.stretchWidth);
        EXPECT_NEAR(skin.verticalScrollbar.fixedWidth, c.bar, 1e-3);
        // At width 1080 the bar is 0.12 of it, 129.6, and the thumb 0.115, 124.2. The 1930 case
        // needs the whole-number division: a plain 0.075 of the height would give 144.75, outside
        // the tolerance around 144.
        EXPECT_NEAR(skin.verticalScrollbarThumb.fixedWidth, c.thumbW, 1e-3);
        EXPECT_NEAR(skin.verticalScrollbarThumb.fixedHeight, c.thumbH, 1e-3);
    }
}

using LnMatchsListTest = test::HeadlessTest;

TEST_F(LnMatchsListTest, EachGuiPassSizesTheSkinAndMakesItCurrent) {
    auto& window = engine::CreateObject("CanvasMatchsList");
    auto& list = window.AddComponent<LnMatchsList>();
    driver().RunFrames(1);
    EXPECT_EQ(engine::GUI::skin(), &list.ErrSkin);
    EXPECT_EQ(list.ErrSkin.button.fontSize, 76);
    EXPECT_NEAR(list.ErrSkin.verticalScrollbar.fixedWidth, 129.6f, 1e-3);
    EXPECT_NEAR(list.ErrSkin.verticalScrollbarThumb.fixedWidth, 124.2f, 1e-3);
    EXPECT_NEAR(list.ErrSkin.verticalScrollbarThumb.fixedHeight, 144.f, 1e-3);
    EXPECT_EQ(list.scrollPosition, (engine::Vec2{0, 0}));
}

TEST_F(LnMatchsListTest, TheSkinIsReleasedWhenTheWindowGoes) {
    auto& window = engine::CreateObject("CanvasMatchsList");
    auto& list = window.AddComponent<LnMatchsList>();
    driver().RunFrames(1);
    // Kept only as an address to compare with: once the window is destroyed it must not be read
    // through.
    const engine::GUISkin* windowSkin = &list.ErrSkin;
    ASSERT_EQ(engine::GUI::skin(), windowSkin);
    engine::Destroy(window);
    driver().RunFrames(1);
    EXPECT_NE(engine::GUI::skin(), windowSkin);   // no pointer into the destroyed window
    EXPECT_NE(engine::GUI::skin(), nullptr);
}

}  // namespace
}  // namespace qel
