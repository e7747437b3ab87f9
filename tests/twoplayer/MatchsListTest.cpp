// The match list window's GUI skin, sized from the screen on every GUI pass.
#include "engine/GUI.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/OnlineLobby.h"
#include "scenes/MatchPlayer.h"
#include "tests/twoplayer/MatchTestSupport.h"

namespace qel {
namespace {

// Calls SizeSkin directly, with no scene or driver. The sizes scale with a whole-number sixteenth
// of the height: 1920 / 16 = 120 gives a thumb 144 high, and 960 / 16 = 60 gives 72. The 1930 case
// must match 1920 exactly, since an untruncated 120.625 would make the thumb 144.75, far outside
// the 1e-3 tolerance.
TEST(LnMatchsListSkin, SizesFollowTheScreen) {
    struct Case { int w, h; int font; float bar, thumbW, thumbH; };
    for (auto c : {Case{1080, 1920, 76, 129.6f, 124.2f, 144}, Case{540, 960, 38, 64.8f, 62.1f, 72},
                   Case{1080, 1930, 76, 129.6f, 124.2f, 144}}) {   // 1930 / 16 truncates to 120
        engine::GUISkin skin;
        LnMatchsList::SizeSkin(skin, c.w, c.h);
        EXPECT_EQ(skin.button.fontSize, c.font) << c.w << "x" << c.h;
        EXPECT_TRUE(skin.verticalScrollbar.stretchWidth);
        EXPECT_NEAR(skin.verticalScrollbar.fixedWidth, c.bar, 1e-3);
        EXPECT_NEAR(skin.verticalScrollbarThumb.fixedWidth, c.thumbW, 1e-3);
        EXPECT_NEAR(skin.verticalScrollbarThumb.fixedHeight, c.thumbH, 1e-3);
    }
}

using LnMatchsListTest = test::HeadlessTest;

// The window is created bare, without the online scene, so only its own GUI pass can set the skin.
// The driver's screen is 1080x1920, hence the numbers of the first case above.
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
    // The address is taken while the component is alive. After Destroy it is only compared, never
    // dereferenced.
    const engine::GUISkin* windowSkin = &list.ErrSkin;
    ASSERT_EQ(engine::GUI::skin(), windowSkin);
    engine::Destroy(window);
    driver().RunFrames(1);
    EXPECT_NE(engine::GUI::skin(), windowSkin);   // no pointer into the destroyed window
    EXPECT_NE(engine::GUI::skin(), nullptr);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The list window of the real online scene, open, with a dozen matches.
class MatchListRowsTest : public test::HeadlessTest {
protected:
    // The base SetUp goes first: it creates the driver and resets the statics, which would
    // otherwise undo the flags and state set here.
    void SetUp() override {
        HeadlessTest::SetUp();
        static const bool registered = [] {
            if (!engine::SceneManager::Exists("MatchPlayer")) engine::SceneManager::Register("MatchPlayer", BuildMatchPlayer);
            return true;
        }();
        (void)registered;
        Ln_GlMbr::isUseNet = Ln_GlMbr::isUseMatch = true;
        driver().LoadScene("MatchPlayer");
        Ln_GlMbr::curMatchState = Ln_GlMbr::MatchState::ListSet;
        list = driver().Find("CanvasMatchsList")->GetComponent<LnMatchsList>();
        // What the server offered; the menu hands it to the window.
        for (int i = 0; i < 12; ++i) OnlineLobby::offered.push_back({"match " + std::to_string(i), 25, 300, i == 1});
        // Records the chosen name, so a test can tell which row took the tap, or that none did.
        list->onChoose = [this](const std::string& name) { chosen.push_back(name); };
        driver().RunFrames(2);
    }
    // RowRect moves with the scroll position, so the centre holds only for the current scroll.
    // Take it again after scrolling to follow a row.
    engine::Vec2 CentreOf(std::size_t row) const {
        const engine::Rect r = list->RowRect(row);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The offered list is static and outlives the scene, so it is emptied for the next test.
    void TearDown() override {
        OnlineLobby::offered.clear();
        HeadlessTest::TearDown();
    }
    LnMatchsList* list = nullptr;
    std::vector<std::string> chosen;
};

// The least height works out as 120 * 0.8 * 2 * 0.85 = 163.2 pixels on this screen.
TEST_F(MatchListRowsTest, RowsAreFingerSizedAndATapChoosesThatRow) {
    const engine::Rect row = list->RowRect(0);
    EXPECT_GE(row.height, 1920 / 16 * 0.8f * 2 * 0.85f);   // two of the skin's row heights, less the gap
    EXPECT_GE(row.width, 600);
    driver().Tap(CentreOf(2));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], "match 2");
}

TEST_F(MatchListRowsTest, DraggingScrollsTheRowsAndIsNoTap) {
    const engine::Vec2 start = CentreOf(3);
    driver().Drag(start, {start.x, start.y - 300}, 10);
    EXPECT_NEAR(list->scrollPosition.y, 300, 40);
    EXPECT_TRUE(chosen.empty()) << "a drag that ends on a row does not join it";
    // A tap now hits the row that moved under the finger.
    const float pitch = LnMatchsList::UnitHeight(1920) * 2;
    // Undoes the row layout: the distance from the top of the content, divided by the pitch and
    // truncated, is the row index. It is computed because the scroll may be up to 40 pixels off
    // 300, which can decide between two neighbouring rows.
    const auto under = static_cast<std::size_t>((start.y - list->ViewRect().y + list->scrollPosition.y) / pitch);
    driver().Tap(start);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], "match " + std::to_string(under));
}

// One wheel notch moves the list by one unit height, half a row. The 1000-notch turns go far past
// both ends to show that the position is clamped.
TEST_F(MatchListRowsTest, TheWheelScrollsWithinTheEndsOfTheList) {
    const engine::Vec2 inside = CentreOf(0);
    driver().Wheel(inside, -2);   // towards the user: further down the list
    driver().RunFrames(1);
    EXPECT_NEAR(list->scrollPosition.y, 2 * LnMatchsList::UnitHeight(1920), 1);
    driver().Wheel(inside, -1000);
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(list->scrollPosition.y, list->MaxScroll());
    const engine::Rect last = list->RowRect(11);
    EXPECT_LE(last.y + last.height, list->ViewRect().y + list->ViewRect().height + 1) << "the last row shows whole";
    driver().Wheel(inside, 1000);
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(list->scrollPosition.y, 0);
    // Turned downwards on purpose: the list is at its top, so an upward turn would leave it at 0
    // even if it were wrongly accepted.
    driver().Wheel({10, 10}, -3);   // outside the list: it stays
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(list->scrollPosition.y, 0);
}

TEST_F(MatchListRowsTest, ARowScrolledOutOfTheWindowTakesNoTap) {
    // Row 8 lies below the window before scrolling; where it would be is the Play button's
    // area or the background: a tap there must not join it.
    const engine::Vec2 below = CentreOf(8);
    // Guards the test's premise: were row 8 visible in this layout, the tap would rightly choose
    // it.
    ASSERT_GT(below.y, list->ViewRect().y + list->ViewRect().height);
    driver().Tap(below);
    EXPECT_TRUE(chosen.empty());
}

// Starts from the far end, so the shrunken list has to pull the position back. Two rows fit in the
// window, which leaves nothing to scroll.
TEST_F(MatchListRowsTest, AShorterListFromTheServerShowsFromTheTopWithNoBar) {
    list->scrollPosition.y = list->MaxScroll();
    OnlineLobby::offered.resize(2);
    driver().RunFrames(1);
    EXPECT_EQ(list->matches.size(), 2u);
    EXPECT_FLOAT_EQ(list->scrollPosition.y, 0);
    EXPECT_FLOAT_EQ(list->MaxScroll(), 0);
}

// Seconds become whole minutes, never hours: 7200 reads as 120. A time of 0 means no limit and
// shows as ∞ without a unit.
TEST(MatchListRowText, BoardSizeAndTimeInTheInterfaceLanguage) {
    struct Case { int language; MatchListRow row; const char* text; };
    for (const auto& c : {Case{1, {"a", 25, 2700, false}, "25 × 25 · 45 min"}, Case{0, {"a", 15, 300, true}, "15 × 15 · 5 мин"},
                          Case{2, {"a", 15, 7200, false}, "15 × 15 · 120 Min."}, Case{4, {"a", 25, 0, false}, "25 × 25 · ∞"}}) {
        Ln_GlMbr::language = c.language;
        EXPECT_EQ(LnMatchsList::DetailText(c.row), c.text);
    }
    // This test has no fixture to reset the statics, so it puts English back itself.
    Ln_GlMbr::language = 1;
}

}  // namespace
}  // namespace qel
