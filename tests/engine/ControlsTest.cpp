// UI controls answering touches headless: button states, input field, slider, drop-down;
// and the idle rule (no new picture when nothing changed).
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {
// 540 x 960: exactly half the reference frame, so reference units are half pixels.
class ControlsTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the driver exists before the canvas is
    // created.
    TestDriver driver{540, 960};
    GameObject& canvas = ui::CreateCanvas();
    static std::shared_ptr<Sprite> Named(const std::string& name) {
        return std::make_shared<Sprite>(Sprite{name, SolidTexture(4, 4, {200, 200, 200, 255})});
    }
};
}  // namespace

TEST_F(ControlsTest, ButtonShowsItsStateSpritesAndClicksOnlyWhenInteractable) {
    int clicks = 0;
    auto& o = ui::CreateButton(canvas, "Btn", {0.5f, 0.5f}, {}, {400, 200}, Named("normal"), [&] { ++clicks; }, "Go");
    auto& button = *o.GetComponent<Button>();
    button.spriteState.pressedSprite = Named("pressed");
    button.spriteState.disabledSprite = Named("disabled");
    driver.RunFrames(1);
    EXPECT_EQ(driver.Property("Btn", "sprite"), "normal");
    EXPECT_EQ(driver.Property("Btn", "text"), "Go") << "the caption child";
    // The middle of the screen, where the button's anchor puts it.
    driver.TouchDown(0, {270, 480});
    driver.RunFrames(1);
    EXPECT_EQ(driver.Property("Btn", "sprite"), "pressed");
    driver.TouchUp(0, {270, 480});
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(driver.Property("Btn", "sprite"), "normal");
    button.interactable = false;
    // No frame runs after the change, so the sprite must follow interactable at once.
    EXPECT_EQ(driver.Property("Btn", "sprite"), "disabled");
    EXPECT_EQ(driver.Property("Btn", "interactable"), "false");
    // Press still reports true for a disabled button, but the click is not called; only hiding the
    // button below makes it report false.
    EXPECT_TRUE(driver.Press("Btn"));
    EXPECT_EQ(clicks, 1);
    button.interactable = true;
    o.SetActive(false);
    EXPECT_FALSE(driver.Press("Btn")) << "a hidden control cannot be pressed";
    EXPECT_EQ(driver.Property("Btn", "active"), "false");
    // An object that does not exist gives no value, unlike a hidden one, which answers "false".
    EXPECT_EQ(driver.Property("Nothing", "active"), std::nullopt);
}

TEST_F(ControlsTest, OverrideSpriteReplacesTheSprite) {
    auto& o = ui::CreateImage(canvas, "Img", {0.5f, 0.5f}, {}, {100, 100}, Named("base"));
    o.GetComponent<Image>()->overrideSprite = Named("over");
    EXPECT_EQ(driver.Property("Img", "sprite"), "over");
}

TEST_F(ControlsTest, InputFieldTakesTextWhenFocused) {
    auto& o = ui::CreateInputField(canvas, "Field", {0.5f, 0.5f}, {}, {800, 120});
    auto& field = *o.GetComponent<InputField>();
    std::vector<std::string> changes;
    field.onValueChanged = [&](const std::string& t) { changes.push_back(t); };
    driver.Type("ignored");
    EXPECT_EQ(field.text, "") << "not focused yet";
    ASSERT_TRUE(driver.Press("Field"));
    EXPECT_TRUE(field.focused());
    driver.Type("Žaba ж");
    // Backspace must take away a whole character: the last letter is two bytes in UTF-8, and
    // removing one byte would leave broken text.
    driver.Type("\b");
    EXPECT_EQ(driver.Property("Field", "text"), "Žaba ");
    // Enter ends the editing: it takes the focus away and adds nothing to the text.
    driver.Type("\n");
    EXPECT_FALSE(field.focused());
    driver.Type("x");
    EXPECT_EQ(field.text, "Žaba ");
    // One call per change, with the whole new text: the typed string arrives as one change and the
    // backspace as another. Typing without focus and Enter report nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"Žaba ж", "Žaba "}));
}

TEST_F(ControlsTest, SliderFollowsTheFingerAndClamps) {
    auto& o = ui::CreateSlider(canvas, "Volume", {0.5f, 0.5f}, {}, {600, 60});   // 300 x 30 pixels
    auto& slider = *o.GetComponent<Slider>();
    std::vector<float> values;
    slider.onValueChanged = [&](float v) { values.push_back(v); };
    // The knob's centre runs from 15 px in from the left end to 15 px in from the right.
    driver.Drag({120 + 15, 480}, {120 + 15 + 135, 480}, 3);
    EXPECT_NEAR(slider.value(), 0.5f, 0.01f);
    // Starts where the knob now stands and ends far beyond the right end, so the value must stop
    // at 1.
    driver.Drag({270, 480}, {1000, 480}, 2);
    EXPECT_FLOAT_EQ(slider.value(), 1.f);
    // Setting the value from code is clamped as well: -5 becomes 0.
    slider.SetValueWithoutNotify(-5);
    EXPECT_FLOAT_EQ(slider.value(), 0.f);
    EXPECT_FALSE(values.empty());
}

TEST_F(ControlsTest, DropdownOpensAListAndChoosingCallsBack) {
    auto& o = ui::CreateDropdown(canvas, "Lang", {0.5f, 0.25f}, {}, {600, 100}, {"Русский", "English", "Deutsch"});
    auto& dropdown = *o.GetComponent<Dropdown>();
    int chosen = -1;
    dropdown.onValueChanged = [&](int v) { chosen = v; };
    ASSERT_TRUE(driver.Press("Lang"));
    EXPECT_TRUE(dropdown.expanded());
    // The list opens below: rows of the control's height (50 px), "Deutsch" is the third.
    Rect r = o.GetComponent<RectTransform>()->ScreenRect();
    // The third row lies between 2 and 3 row heights below the control, so 2.5 heights, 125
    // pixels, hits its middle.
    driver.Tap({r.x + r.width / 2, r.y + r.height + 2.5f * r.height});
    EXPECT_FALSE(dropdown.expanded());
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(driver.Property("Lang", "text"), "Deutsch");
    ASSERT_TRUE(driver.Press("Lang"));
    driver.Tap({5, 950});   // elsewhere: the list closes, nothing chosen
    EXPECT_FALSE(dropdown.expanded());
    EXPECT_EQ(dropdown.value(), 2);
}

TEST_F(ControlsTest, IdleFramesAreNotRedrawnButChangesAre) {
    auto& text = ui::CreateText(canvas, "T", {0.5f, 0.5f}, {}, {600, 100}, "one", 50);
    // Lets the first picture be drawn before counting, so that the count is the one at rest.
    driver.RunFrames(2);
    auto drawn = driver.app().framesDrawn();
    driver.RunFrames(5);
    EXPECT_EQ(driver.app().framesDrawn(), drawn) << "nothing changed";
    text.GetComponent<Text>()->text = "two";
    driver.RunFrames(3);
    // Assigning the field is enough to be noticed, and three frames after one change draw only one
    // new picture.
    EXPECT_EQ(driver.app().framesDrawn(), drawn + 1);
    // Nothing has changed here, so the extra picture comes from the request alone.
    driver.app().RequestRedraw();
    driver.RunFrames(1);
    EXPECT_EQ(driver.app().framesDrawn(), drawn + 2);
}

// A button that comes to life while a finger is already on it (New game after the end of a
// game) does not click when that finger lifts: only a press that begins on a live button does.
TEST_F(ControlsTest, APressBegunOnADisabledButtonDoesNotClickWhenItComesToLifeBeforeRelease) {
    int clicks = 0;
    auto& o = ui::CreateButton(canvas, "Btn", {0.5f, 0.5f}, {}, {400, 200}, Named("normal"), [&] { ++clicks; });
    auto& button = *o.GetComponent<Button>();
    button.interactable = false;
    driver.RunFrames(1);
    driver.TouchDown(0, {270, 480});
    driver.RunFrames(1);
    button.interactable = true;
    driver.RunFrames(1);
    EXPECT_EQ(driver.Property("Btn", "sprite"), "normal") << "not drawn pressed either";
    driver.TouchUp(0, {270, 480});
    driver.RunFrames(1);
    EXPECT_EQ(clicks, 0);
    driver.Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

namespace {
// The pixels of a screen rectangle of the frame.
std::vector<Color> Region(const Frame& f, int x0, int y0, int w, int h) {
    std::vector<Color> out;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) out.push_back(f.at(x, y));
    return out;
}

bool SamePixels(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
}

// Pixels brighter than the black background.
int Ink(const std::vector<Color>& pixels) {
    int ink = 0;
    for (const Color& c : pixels) ink += c.r + c.g + c.b > 150;
    return ink;
}
}  // namespace

// A password field draws one dot per character: two passwords of the same length look
// alike, while the shown text of the same two differs.
TEST_F(ControlsTest, AMaskedFieldDrawsTheSameDotsForAnyTextOfTheSameLength) {
    auto& o = ui::CreateInputField(canvas, "Field", {0.5f, 0.5f}, {}, {800, 120});
    auto& field = *o.GetComponent<InputField>();
    const auto drawn = [&](const char* text, bool masked) {
        field.text = text;
        field.masked = masked;
        driver.RunFrames(1);
        return Region(Capture(driver), 70, 450, 400, 60);
    };
    const auto dotsA = drawn("sesame", true), dotsB = drawn("qwerty", true);
    EXPECT_TRUE(SamePixels(dotsA, dotsB)) << "the dots tell nothing of the characters";
    EXPECT_FALSE(SamePixels(dotsA, drawn("sesam", true))) << "one dot fewer for one character fewer";
    EXPECT_FALSE(SamePixels(drawn("sesame", false), drawn("qwerty", false))) << "shown, the texts differ";
    EXPECT_TRUE(SamePixels(drawn("пароль", true), dotsA)) << "a dot per character, not per byte";
}

namespace {
class TextPixels : public ControlsTest {
protected:
    void SetUp() override {
        ui::CreateImage(canvas, "Black", {0.5f, 0.5f}, {}, {1080, 1920}, nullptr).GetComponent<Image>()->color = {0, 0, 0, 255};
    }
    Text& Label(const std::string& text, Vec2 size) {
        auto& o = ui::CreateText(canvas, "Label", {0.5f, 0.5f}, {}, size, text, 60);
        auto& label = *o.GetComponent<Text>();
        label.color = {255, 255, 255, 255};
        label.wrap = false;
        return label;
    }
};
}  // namespace

// A count that outgrows its rectangle ("100" where two digits fit) draws smaller instead of
// spilling towards its neighbours.
TEST_F(TextPixels, AShrinkingTextStaysInsideItsRectangle) {
    Text& label = Label("1000", {100, 80});   // 50 x 40 pixels in the middle of the frame
    const auto outside = [&] {
        driver.RunFrames(1);
        const Frame f = Capture(driver);
        return Ink(Region(f, 170, 450, 75, 60)) + Ink(Region(f, 295, 450, 75, 60));
    };
    EXPECT_GT(outside(), 0) << "without shrinking the figures run past the rectangle";
    label.shrinkToFit = true;
    EXPECT_EQ(outside(), 0);
    driver.RunFrames(1);
    EXPECT_GT(Ink(Region(Capture(driver), 245, 460, 50, 40)), 0) << "and still draws";
}

