// The message box: its layout arithmetic, its answers through real taps on a headless
// screen, and the rule that a new box replaces the one showing.
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"
#include "game/SharedStatics.h"
#include "state/Ln_msg.h"

#include "tests/state/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

// Tests the message box in three ways: its layout as plain arithmetic, its behaviour through
// frames and taps in a test scene, and its drawing through a saved frame. The box lives in statics
// of `Ln_msg`: `msgBox` and `msgTxt` fill them, a frame draws the box, and a tap on a button
// closes it and records the answer or runs the break action in `LnGameMainState`. A box must
// therefore be drawn for a frame before it can be tapped. The fixture resets the shared statics
// around each test.
TEST(MessageBoxLayout, FullHdPortrait) {
    const auto l = Ln_msg::Layout(1080, 1920);
    // The expected box is 70% of the screen's width and a quarter of its height, centred: (1080 -
    // 756) / 2 = 162 and (1920 - 480) / 2 = 720.
    EXPECT_FLOAT_EQ(l.xPos, 162);
    EXPECT_FLOAT_EQ(l.yPos, 720);
    EXPECT_FLOAT_EQ(l.widthBox, 756);
    EXPECT_FLOAT_EQ(l.heightBox, 480);
    EXPECT_FLOAT_EQ(l.widthBtn, 201.6f);
    EXPECT_FLOAT_EQ(l.heightBtn, 96);
    EXPECT_FLOAT_EQ(l.rowX, 288);
    EXPECT_FLOAT_EQ(l.rowY, 1056);
    // Yes and No lie symmetrically, each 288 from its screen edge: 1080 - (590.4 + 201.6) = 288.
    // OK sits midway between them, with its centre at 540.
    EXPECT_FLOAT_EQ(l.yesX, 288);
    EXPECT_FLOAT_EQ(l.noX, 590.4f);
    EXPECT_FLOAT_EQ(l.okX, 439.2f);
    // Font sizes are cut to whole numbers: 0.7 × 96 = 67.2 gives 67, and 0.8 × 96 = 76.8 gives 76.
    EXPECT_EQ(l.boxFontSize, 67);
    EXPECT_EQ(l.buttonFontSize, 76);
}

TEST(MessageBoxLayout, SmallScreensKeepABoxOfAtLeastAHundredPixels) {
    // Only the box has a minimum. At height 200 the button shrinks to 10 while the box stays at
    // 100; 404 is the first height here whose quarter (101) exceeds it. Button heights are whole
    // numbers: 399 / 20 = 19.95 gives 19.
    const struct { int height; float box; float button; int boxFont; int buttonFont; } cases[] = {
        {320, 100, 16, 11, 12}, {399, 100, 19, 13, 15}, {400, 100, 20, 14, 16},
        {401, 100, 20, 14, 16}, {404, 101, 20, 14, 16}, {200, 100, 10, 7, 8},
    };
    for (const auto& c : cases) {
        const auto l = Ln_msg::Layout(240, c.height);
        EXPECT_FLOAT_EQ(l.heightBox, c.box) << c.height;
        EXPECT_FLOAT_EQ(l.heightBtn, c.button) << c.height;
        // The centring keeps half pixels: (401 - 100) / 2 = 150.5.
        EXPECT_FLOAT_EQ(l.yPos, (c.height - c.box) / 2) << c.height;
        EXPECT_EQ(l.boxFontSize, c.boxFont) << c.height;
        EXPECT_EQ(l.buttonFontSize, c.buttonFont) << c.height;
    }
}

constexpr int kWidth = 540, kHeight = 960;

class MessageBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::SceneManager::Register("StateMsgBoxTest", [] {
            engine::CreateObject("MsgBox").AddComponent<Ln_msg>();
        });
    }
    // Loading the scene starts the box object, which clears `isGameBreak`, so a test that needs
    // that flag has to set it after this point.
    void SetUp() override {
        ResetSharedStatics();
        Ln_GlMbr::language = 1;
        driver.LoadScene("StateMsgBoxTest");
    }
    void TearDown() override { ResetSharedStatics(); }

    // Looked up on every call, because loading the scene again builds a new object.
    Ln_msg& box() { return *driver.Find("MsgBox")->GetComponent<Ln_msg>(); }

    // Shows the box, taps the middle of the button whose left edge is x, and lets the
    // GUI pass that reports the press run.
    void TapButtonAt(float x) {
        driver.RunFrames(1);
        const auto l = Ln_msg::Layout(kWidth, kHeight);
        driver.Tap({x + l.widthBtn / 2, l.rowY + l.heightBtn / 2});
        driver.RunFrames(2);
    }

    engine::TestDriver driver{kWidth, kHeight};
    // Made from the same size as the driver's screen, so its coordinates can be tapped directly.
    const Ln_msg::BoxLayout layout = Ln_msg::Layout(kWidth, kHeight);
};

TEST_F(MessageBox, DrawPassPublishesLayoutAndFonts) {
    Ln_msg::msgBox("Hello");
    driver.RunFrames(1);
    EXPECT_TRUE(Ln_msg::isShowMsg);
    // `curXPos` and `curYPos` carry the corner of the button row, not that of the box, although
    // `curWidthBox` is the width of the box.
    EXPECT_FLOAT_EQ(box().curXPos, layout.rowX);
    EXPECT_FLOAT_EQ(box().curYPos, layout.rowY);
    EXPECT_FLOAT_EQ(box().curWidthBox, layout.widthBox);
    EXPECT_FLOAT_EQ(box().curHeightBtn, layout.heightBtn);
    EXPECT_EQ(box().ErrSkin.box.fontSize, layout.boxFontSize);
    EXPECT_EQ(box().ErrSkin.button.fontSize, layout.buttonFontSize);
    EXPECT_TRUE(box().ErrSkin.box.wordWrap);
}

TEST_F(MessageBox, OkClosesAndAnswersOneUntilTheNextBox) {
    Ln_msg::msgBox("Hello");
    driver.RunFrames(1);
    EXPECT_EQ(Ln_msg::ErrorAnswer, -1);
    TapButtonAt(layout.okX);
    EXPECT_TRUE(Ln_msg::text().empty());
    EXPECT_FALSE(Ln_msg::isShowMsg);
    EXPECT_EQ(Ln_msg::ErrorAnswer, 1);
    // The answer has to survive frames without a box, so that a caller may read it later; the next
    // box sets it back to -1.
    driver.RunFrames(3);
    EXPECT_EQ(Ln_msg::ErrorAnswer, 1);
    Ln_msg::msgTxt("next");
    EXPECT_EQ(Ln_msg::ErrorAnswer, -1);
}

TEST_F(MessageBox, TapOutsideTheButtonsLeavesTheBoxOpen) {
    Ln_msg::msgBox("Hello");
    // `TapButtonAt` adds half a button width, so the tap lands half a button plus five pixels left
    // of the box.
    TapButtonAt(layout.xPos - layout.widthBtn - 5);
    TapButtonAt(layout.yesX);   // the OK box has no button there
    EXPECT_EQ(Ln_msg::text(), "Hello");
    EXPECT_TRUE(Ln_msg::isShowMsg);
    EXPECT_EQ(Ln_msg::ErrorAnswer, -1);
}

// `breaksGame` is the expected result: only Yes together with `kBreakGame` ends the game.
struct YesNoCase {
    const char* name;
    int doAnsYes;
    bool pressYes;
    bool breaksGame;
};

TEST_F(MessageBox, YesNoAnswersAndTheBreakAction) {
    const YesNoCase cases[] = {
        {"yes with the break action", Ln_msg::kBreakGame, true, true},
        {"yes without an action", Ln_msg::kNoAction, true, false},
        {"no with the break action", Ln_msg::kBreakGame, false, false},
    };
    for (const auto& c : cases) {
        // Set anew in each round, since a breaking round leaves true and 0 behind. Starting from 5
        // makes the reset of `breakTime` to 0 visible.
        LnGameMainState::isGameBreak = false;
        LnGameMainState::breakTime = 5;
        Ln_msg::msgBox("Stop?", c.doAnsYes, Ln_msg::kYesNo);
        TapButtonAt(c.pressYes ? layout.yesX : layout.noX);
        EXPECT_TRUE(Ln_msg::text().empty()) << c.name;
        EXPECT_FALSE(Ln_msg::isShowMsg) << c.name;
        // A yes/no box never reports through `ErrorAnswer`; in these cases its effect shows in the
        // game state alone.
        EXPECT_EQ(Ln_msg::ErrorAnswer, -1) << c.name;
        EXPECT_EQ(LnGameMainState::isGameBreak, c.breaksGame) << c.name;
        EXPECT_FLOAT_EQ(LnGameMainState::breakTime, c.breaksGame ? 0.f : 5.f) << c.name;
    }
}

TEST_F(MessageBox, TextOnlyBoxHasNoButtonsAndLeavesOnlyByReset) {
    Ln_msg::msgTxt("Please wait");
    TapButtonAt(layout.okX);
    TapButtonAt(layout.yesX);
    TapButtonAt(layout.noX);
    EXPECT_TRUE(Ln_msg::isShowMsg);
    EXPECT_EQ(Ln_msg::text(), "Please wait");
    Ln_msg::reset();
    driver.RunFrames(1);
    EXPECT_FALSE(Ln_msg::isShowMsg);
}

TEST_F(MessageBox, ANewBoxReplacesTheOneShowing) {
    Ln_msg::msgBox("first");
    driver.RunFrames(1);
    Ln_msg::msgBox("second", Ln_msg::kBreakGame, Ln_msg::kYesNo);
    EXPECT_EQ(Ln_msg::text(), "second");
    EXPECT_EQ(Ln_msg::answerType(), Ln_msg::kYesNo);
    EXPECT_EQ(Ln_msg::ErrorDoAnsYes, Ln_msg::kBreakGame);
    // In the 1080-wide numbers above, this tap is at 540, in the gap between Yes (ending at 489.6)
    // and No (starting at 590.4).
    TapButtonAt(layout.okX);   // where the first box's OK was: no button of the second
    EXPECT_EQ(Ln_msg::text(), "second");
    TapButtonAt(layout.yesX);
    EXPECT_TRUE(LnGameMainState::isGameBreak);
}

TEST_F(MessageBox, EmptyTextIsTheClosedBox) {
    // Forced on first, so that the false expected below cannot be a leftover.
    Ln_msg::isShowMsg = true;
    Ln_msg::msgBox("");
    driver.RunFrames(1);
    EXPECT_FALSE(Ln_msg::isShowMsg);
}

TEST_F(MessageBox, BoxObjectStartClearsTheGameBreak) {
    LnGameMainState::isGameBreak = true;
    // A second load, because the one in SetUp ran before the flag was set.
    driver.LoadScene("StateMsgBoxTest");
    EXPECT_FALSE(LnGameMainState::isGameBreak);
}

TEST_F(MessageBox, ButtonsSpeakTheInterfaceLanguage) {
    // Drawing with no language chosen yet must not fail; the captions fall back to English.
    Ln_GlMbr::language = -1;
    Ln_msg::msgBox("Hello");
    driver.RunFrames(1);
    EXPECT_EQ(Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_OK), "Ok");
    Ln_GlMbr::language = 0;
    EXPECT_EQ(Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_OK), "Да");
}

// Counts the pixels outside the box that differ from the empty screen.
int PixelsOutside(const std::filesystem::path& png, engine::Rect box) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    // One fixed 32-bit format lets each pixel be compared as a single integer.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* pixels = static_cast<const std::uint32_t*>(frame->pixels);
    // The pitch counts bytes and may include padding, so rows are stepped by it and not by the
    // width.
    const int stride = frame->pitch / 4;
    // The top left corner serves as the empty colour, which needs a plain background and a box
    // that does not reach the corner.
    const std::uint32_t empty = pixels[0];
    int differing = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x) {
            // Allows one pixel around the box for edges at fractions: with x = 162 and width 756,
            // columns 161 to 918 count as inside.
            const bool inside = x >= box.x - 1 && x <= box.x + box.width && y >= box.y - 1 && y <= box.y + box.height;
            if (!inside && pixels[y * stride + x] != empty) ++differing;
        }
    SDL_FreeSurface(frame);
    return differing;
}

TEST_F(MessageBox, LongTextWrapsAndStaysInsideTheBox) {
    std::string longText = "System Error: ";
    // Gives about 700 characters, far more than one line of the box can hold.
    for (int i = 0; i < 12; ++i) longText += "the preference file could not be read and was kept aside; ";
    Ln_msg::msgBox(longText);
    driver.RunFrames(2);
    test::TempDir dir;
    ASSERT_TRUE(driver.SaveFrame(dir / "box.png"));
    // A frame that cannot be loaded gives -1 and so fails here too.
    EXPECT_EQ(PixelsOutside(dir / "box.png", {layout.xPos, layout.yPos, layout.widthBox, layout.heightBox}), 0);
}

}  // namespace
}  // namespace qel
