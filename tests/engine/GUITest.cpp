// The immediate-mode GUI: each style field changes what is drawn, buttons answer a
// completed press, and the skin can be swapped.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/Keyboard.h"

using namespace engine;
using namespace enginetest;

namespace {
// Checks GUI drawing by measuring the pixels of a captured frame, and GUI input by counting
// answers to simulated taps, drags and keys. A test hands its GUI calls to a Pass as a function,
// which OnGUI runs; Draw installs one, runs a frame and returns the picture, and FindInk turns
// that into the box a colour covers. The function stays installed afterwards, so the frames that
// the driver's taps and keys run go through the same calls. WindowTest adds behaviours created
// after the first Pass, to see what a window covers and what input it withholds from them.
class Pass : public ComponentOf<Pass, Behaviour> {
public:
    // Usually captures locals of the test by reference, so no frame may run after those locals are
    // gone unless another function was set first.
    std::function<void()> draw;
    void OnGUI() override {
        // A Pass without a function is normal, as in the frames before a test sets one; calling an
        // empty std::function would throw.
        if (draw) draw();
    }
};

// Where pixels of this colour lie (within a tolerance per channel).
InkBox FindInk(const Frame& f, Color c, int tolerance = 60) {
    // Alpha is not compared. With the default tolerance white means every channel from 195 up, so
    // the faint edge pixels of smoothed letters fall outside the box.
    return FindInkWhere(f, [&](Color p) {
        return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
    });
}

class GUITest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& cam = CreateObject("cam").AddComponent<Camera>();
        // On black, each colour the tests look for differs by 255 in at least one channel, far
        // beyond the tolerances used.
        cam.background = {0, 0, 0, 255};
    }
    Frame Draw(std::function<void()> draw) {
        pass.draw = std::move(draw);
        // The redraw is asked for outright, so the capture does not depend on the frame loop
        // noticing that the function or a style field changed.
        driver.app().RequestRedraw();
        driver.RunFrames(1);
        return Capture(driver);
    }
    // Members are built in the order they are declared: the driver must stay above pass, whose
    // initialiser already creates an object.
    TestDriver driver{400, 300};
    Pass& pass = CreateObject("pass").AddComponent<Pass>();
    // White text on opaque blue lets a test measure letters and background separately. The fixture
    // is built anew for each test, so a test may change fields freely.
    GUIStyle style = [] {
        GUIStyle s;
        s.textColor = {255, 255, 255, 255};
        s.backgroundColor = {0, 0, 255, 255};
        return s;
    }();
};
}  // namespace

TEST_F(GUITest, BackgroundColourFillsTheRectangle) {
    // The empty text leaves no letters to break up the blue, which should cover columns 10 to 109
    // and rows 20 to 69.
    Frame f = Draw([&] { GUI::Label({10, 20, 100, 50}, "", style); });
    InkBox blue = FindInk(f, {0, 0, 255, 255}, 10);
    EXPECT_EQ(blue.left, 10);
    EXPECT_EQ(blue.top, 20);
    EXPECT_EQ(blue.width(), 100);
    EXPECT_EQ(blue.height(), 50);
}

TEST_F(GUITest, FixedWidthAndHeightReplaceTheRectanglesSize) {
    style.fixedWidth = 60;
    style.fixedHeight = 30;
    style.stretchWidth = true;   // a fixed size wins over stretching
    Frame f = Draw([&] { GUI::Label({10, 20, 200, 100}, "", style); });
    InkBox blue = FindInk(f, {0, 0, 255, 255}, 10);
    EXPECT_EQ(blue.width(), 60);
    EXPECT_EQ(blue.height(), 30);
}

TEST_F(GUITest, FontSizeIsInPixels) {
    style.fontSize = 20;
    // H has neither descender nor overshoot worth noting, so the height of its ink follows the
    // font size directly: about 15 rows at 20 pixels, about 30 at 40.
    InkBox small = FindInk(Draw([&] { GUI::Label({0, 0, 400, 300}, "H", style); }), {255, 255, 255, 255});
    style.fontSize = 40;
    InkBox big = FindInk(Draw([&] { GUI::Label({0, 0, 400, 300}, "H", style); }), {255, 255, 255, 255});
    EXPECT_NEAR(big.height(), 2 * small.height(), 3);
    EXPECT_NEAR(small.height(), 15, 3) << "a capital of a 20-pixel font";
}

TEST_F(GUITest, WordWrapBreaksLongTextIntoLines) {
    style.fontSize = 20;
    const char* text = "one two three four five six seven eight nine ten";
    InkBox line = FindInk(Draw([&] { GUI::Label({0, 0, 200, 300}, text, style); }), {255, 255, 255, 255});
    style.wordWrap = true;
    InkBox wrapped = FindInk(Draw([&] { GUI::Label({0, 0, 200, 300}, text, style); }), {255, 255, 255, 255});
    EXPECT_GT(wrapped.height(), 2 * line.height());
    EXPECT_LE(wrapped.right, 200);
}

// Each wrapped line stands without the space it was broken at: centred lines are centred
// on their letters, left-aligned ones start at the edge; a word wider than the area alone
// is cut so that it stays inside.
TEST_F(GUITest, WrappedLinesCarryNoSpaceAtTheBreak) {
    style.fontSize = 40;
    style.wordWrap = true;
    style.padding = {1, 1, 1, 1};
    // Splits the picture into text lines from top to bottom: a row with ink opens or widens an
    // entry, and a row without ink closes it. Lines must therefore have at least one empty row
    // between them, or they count as one. The blue background has no red, so the red channel alone
    // finds the white letters.
    const auto lines = [](const Frame& f) {   // each line's ink: left and right columns
        std::vector<std::pair<int, int>> found;
        bool inLine = false;
        for (int y = 0; y < f.height; ++y) {
            int left = f.width, right = -1;
            for (int x = 0; x < f.width; ++x)
                if (f.at(x, y).r > 128) left = std::min(left, x), right = std::max(right, x);
            if (right < 0) {
                inLine = false;
                continue;
            }
            if (!inLine) found.push_back({left, right});
            inLine = true;
            found.back() = {std::min(found.back().first, left), std::max(found.back().second, right)};
        }
        return found;
    };
    const Rect area{50, 0, 300, 300};
    style.alignment = GUIStyle::Align::Center;
    const auto centred = lines(Draw([&] { GUI::Label(area, "Wrong password for this match", style); }));
    ASSERT_GE(centred.size(), 2u);
    // Compares the free columns on both sides of the area, which spans 50 to 349: ink from 80 to
    // 319 leaves 30 and 30. A space kept at the end of a centred line would push its letters left
    // and make the two gaps differ by the width of that space.
    for (const auto& [left, right] : centred)
        EXPECT_NEAR(left - area.x, area.x + area.width - 1 - right, 5) << "a line off the middle by a space";
    style.alignment = GUIStyle::Align::Left;
    // The doubled space before cccc matters if the line breaks there: both spaces must go, or the
    // next line would start indented.
    const auto lefts = lines(Draw([&] { GUI::Label(area, "aaaa bbbb  cccc dddd eeee", style); }));
    ASSERT_GE(lefts.size(), 2u);
    for (const auto& [left, right] : lefts) EXPECT_LE(left - area.x, 5) << "a line that starts with a space";
    // With no space to break at, two or more lines can only come from cutting inside the word.
    const auto cut = lines(Draw([&] { GUI::Label(area, "Unwrappablelongwordwithoutspaces", style); }));
    ASSERT_GE(cut.size(), 2u);
    for (const auto& [left, right] : cut) EXPECT_LE(right, area.x + area.width) << "a long word runs out of its area";
}

// A caption too wide for its button shrinks to fit, as a too tall text does.
TEST_F(GUITest, AnUnwrappedTextTooWideForItsAreaShrinksToFit) {
    style.fontSize = 60;
    style.shrinkToFit = true;
    style.padding = {2, 2, 1, 1};
    // The wider tolerance accepts channels from 155 up, so that softer strokes of the shrunken
    // letters are measured too. The button covers columns 100 to 219.
    InkBox ink = FindInk(Draw([&] { GUI::Button({100, 100, 120, 60}, "Nein", style); }), {255, 255, 255, 255}, 100);
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 220);
}

TEST_F(GUITest, TextColourAndAlignment) {
    style.fontSize = 20;
    style.textColor = {255, 0, 0, 255};
    style.alignment = GUIStyle::Align::Left;
    InkBox left = FindInk(Draw([&] { GUI::Label({0, 0, 400, 100}, "Ok", style); }), {255, 0, 0, 255});
    style.alignment = GUIStyle::Align::Center;
    InkBox centre = FindInk(Draw([&] { GUI::Label({0, 0, 400, 100}, "Ok", style); }), {255, 0, 0, 255});
    EXPECT_LT(left.left, 20);
    // The middle of the ink is compared with the middle of the 400-pixel label; the 4 pixels allow
    // for uneven space around the letters.
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 200, 4);
}

TEST_F(GUITest, NineSlicedBackgroundKeepsItsBorderUnscaled) {
    // 12 x 12 picture: a 3-pixel green frame around red.
    std::vector<std::uint32_t> px(144, 0xFF0000FFu);
    // Red is the lowest byte of a pixel, so 0xFF0000FF is opaque red and 0xFF00FF00 opaque green.
    // Columns and rows 0 to 2 and 9 to 11 become the frame.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 3 || y < 3 || x >= 9 || y >= 9) px[static_cast<std::size_t>(y) * 12 + x] = 0xFF00FF00u;
    style.background = std::make_shared<Texture>(12, 12, px);
    style.border = 3;
    Frame f = Draw([&] { GUI::Label({50, 50, 200, 100}, "", style); });
    EXPECT_EQ(f.at(51, 100).g, 255) << "left border";
    // The label starts at column 50, so the border takes 50 to 52. Were the picture simply
    // stretched from 12 to 200 pixels, the frame would be 50 wide and this pixel still green.
    EXPECT_EQ(f.at(53, 100).g, 0) << "3 pixels in, the middle starts";
    EXPECT_EQ(f.at(53, 100).r, 255);
    EXPECT_EQ(f.at(248, 148).g, 255) << "bottom-right corner";
    // Ten rows below the top edge: a plain stretch to 100 rows would make the top border 25 high
    // and this pixel green.
    EXPECT_EQ(f.at(150, 60).r, 255);
}

TEST_F(GUITest, ButtonAnswersOncePerCompletedPressInsideIt) {
    int answers = 0;
    pass.draw = [&] {
        if (GUI::Button({100, 100, 100, 50}, "Ok")) ++answers;
    };
    // Runs a pass first, so the button has been recorded before the press arrives.
    driver.RunFrames(1);
    driver.Tap({150, 120});
    EXPECT_EQ(answers, 1);
    // The press begins on the button but ends at 350, 250, beyond its right and bottom edges, so
    // the count must stay at 1.
    driver.Drag({150, 120}, {350, 250}, 2);
    EXPECT_EQ(answers, 1) << "released outside";
    driver.Tap({10, 10});
    EXPECT_EQ(answers, 1);
}

TEST_F(GUITest, CurrentSkinCanBeReplacedAndRestored) {
    GUISkin* standard = GUI::skin();
    GUISkin mine;
    mine.button.fontSize = 33;
    GUI::SetSkin(&mine);
    EXPECT_EQ(GUI::skin()->button.fontSize, 33);
    // Null brings back the standard skin. It must be set before the test ends, because mine is a
    // local and the current skin is reached through static calls.
    GUI::SetSkin(nullptr);
    EXPECT_EQ(GUI::skin(), standard);
}

TEST_F(GUITest, AClipCutsDrawingAndPressesToItsRectangle) {
    int inside = 0, hidden = 0;
    Frame f = Draw([&] {
        GUI::BeginClip({50, 50, 200, 100});
        // Half above the clip, and one wholly below it.
        if (GUI::Button({60, 20, 100, 60}, "", style)) ++inside;
        if (GUI::Button({60, 200, 100, 60}, "", style)) ++hidden;
        GUI::EndClip();
    });
    // The first button spans rows 20 to 79 and the clip starts at 50, which leaves 50 to 79. Had
    // the second one been drawn, the box would reach down to row 259.
    InkBox blue = FindInk(f, {0, 0, 255, 255}, 10);
    EXPECT_EQ(blue.top, 50) << "the part above the clip is not drawn";
    EXPECT_EQ(blue.bottom, 79);
    EXPECT_EQ(blue.left, 60);
    driver.Tap({100, 30});     // on the cut-off part: not this button, and the press goes on
    EXPECT_EQ(inside, 0);
    driver.Tap({100, 70});
    EXPECT_EQ(inside, 1);
    driver.Tap({100, 220});    // where the hidden button would be
    EXPECT_EQ(hidden, 0);
}

TEST_F(GUITest, ClipsNestAndDrawingAfterThemIsWholeAgain) {
    GUIStyle red = style;
    red.backgroundColor = {255, 0, 0, 255};
    GUIStyle green = style;
    green.backgroundColor = {0, 255, 0, 255};
    Frame f = Draw([&] {
        GUI::BeginClip({0, 0, 200, 200});
        GUI::BeginClip({150, 150, 100, 100});   // cut to both: 150..200
        GUI::Label({100, 100, 200, 200}, "", red);
        GUI::EndClip();
        GUI::Label({180, 10, 100, 20}, "", green);   // the outer clip again: 180..200
        GUI::EndClip();
        GUI::Label({250, 250, 80, 40}, "", style);
    });
    // Red would cover 100 to 299 both ways and keeps only the 50 by 50 square common to both
    // clips. Green would be 100 wide if the inner EndClip dropped the outer clip as well. Blue
    // lies wholly outside both clips, so it shows only once they are gone.
    InkBox r = FindInk(f, {255, 0, 0, 255}, 10), g = FindInk(f, {0, 255, 0, 255}, 10), b = FindInk(f, {0, 0, 255, 255}, 10);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.width(), 50);
    EXPECT_EQ(r.height(), 50);
    EXPECT_EQ(g.width(), 20);
    EXPECT_EQ(b.width(), 80) << "no clip after the last EndClip";
    EXPECT_EQ(b.height(), 40);
}

// A window recorded first is drawn over what later behaviours record; a modal one alone
// takes presses, keys and typing until a pass without it, a plain one takes nothing away.
class WindowTest : public GUITest {
protected:
    // Members of the base fixture are built first, so this object is created after the one that
    // holds pass; the window tests rely on that order.
    Pass& later = CreateObject("later").AddComponent<Pass>();   // a behaviour made after the window's
    class Keys : public ComponentOf<Keys, Behaviour> {
    public:
        int returns = 0;
        int touches = 0;
        void Update() override {
            if (Keyboard::Take("Return")) ++returns;
            // Adds up over frames, so a touch held for several frames counts several times. Only a
            // total of zero says something exact: no Update saw a touch.
            touches += Input::touchCount();
        }
    };
    Keys& keys = CreateObject("keys").AddComponent<Keys>();
};

TEST_F(WindowTest, AModalWindowIsDrawnOnTopAndAloneTakesInput) {
    bool modalOpen = true, rows = true;
    int windowOk = 0, windowEnter = 0, rowTaps = 0, uiClicks = 0;
    GameObject& canvas = ui::CreateCanvas();
    ui::CreateButton(canvas, "Under", {0, 0}, {20, 20}, {60, 60}, nullptr, [&] { ++uiClicks; });
    GameObject& field = ui::CreateInputField(canvas, "Field", {0.5f, 0.5f}, {0, 0}, {200, 100});
    GUIStyle red = style;
    red.backgroundColor = {255, 0, 0, 255};
    pass.draw = [&] {
        // Returning before BeginWindow makes this a pass without the window, which is what ends
        // its hold on input.
        if (!modalOpen) return;
        GUI::BeginWindow(true);
        GUI::Label({100, 80, 200, 140}, "", style);
        if (GUI::Button({150, 170, 100, 40}, "", style)) ++windowOk;
        if (Keyboard::Take("Return")) ++windowEnter;
        GUI::EndWindow();
    };
    later.draw = [&] {   // rows of a list over the whole screen, recorded after the window
        // While rows is false the button is not even recorded, so it cannot take presses meant for
        // controls beneath it.
        if (rows && GUI::Button({0, 60, 400, 200}, "", red)) ++rowTaps;
    };
    driver.app().RequestRedraw();
    driver.RunFrames(1);
    Frame f = Capture(driver);
    // The point 200, 150 lies in both the window and the rows, so its colour tells which was drawn
    // last; 30, 150 lies in the rows alone.
    EXPECT_EQ(f.at(200, 150), (Color{0, 0, 255, 255})) << "the window over the rows";
    EXPECT_EQ(f.at(30, 150), (Color{255, 0, 0, 255}));

    driver.Tap({350, 100});       // on a row, outside the window
    // A true result does not mean that the click arrived: here it is expected while uiClicks stays
    // at 0.
    ASSERT_TRUE(driver.Press("Under"));   // a UI control
    driver.Key("Return");
    EXPECT_EQ(rowTaps, 0);
    EXPECT_EQ(uiClicks, 0);
    EXPECT_EQ(keys.returns, 0) << "no Update gets the window's keys";
    EXPECT_EQ(keys.touches, 0) << "no Update sees a touch";
    EXPECT_EQ(windowEnter, 1) << "the window's own code does";
    driver.Tap({200, 190});
    EXPECT_EQ(windowOk, 1);

    // Typing reaches no field beneath it.
    auto* input = field.GetComponent<InputField>();
    // The rows go as well, since their button covers the middle of the screen, where the field
    // stands.
    modalOpen = rows = false;
    driver.RunFrames(2);
    ASSERT_TRUE(driver.Press("Field"));
    // Focus is gained before the window opens again, so the empty text below shows typing being
    // withheld, not a field that was never focused.
    ASSERT_TRUE(input->focused());
    modalOpen = true;
    driver.RunFrames(1);
    driver.Type("abc");
    EXPECT_EQ(input->text, "");

    // Closed: from the frame after a pass without it, everything answers again.
    modalOpen = false;
    driver.RunFrames(1);
    // The field is not pressed again, so it must have kept its focus under the window. Exactly abc
    // also shows that the letters typed earlier were dropped and not delivered late.
    driver.Type("abc");
    EXPECT_EQ(input->text, "abc");
    rows = true;
    // Records the rows again before the tap that should hit them.
    driver.RunFrames(1);
    driver.Tap({350, 100});
    ASSERT_TRUE(driver.Press("Under"));
    driver.Key("Return");
    // Each count is exactly 1, so the presses made while the window was open are not answered
    // afterwards.
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(uiClicks, 1);
    EXPECT_EQ(keys.returns, 1);
}

TEST_F(WindowTest, APlainWindowIsDrawnOnTopButTakesNothingAway) {
    int rowTaps = 0;
    GUIStyle red = style;
    red.backgroundColor = {255, 0, 0, 255};
    pass.draw = [&] {
        GUI::BeginWindow(false);
        GUI::Label({100, 80, 200, 140}, "", style);
        GUI::EndWindow();
    };
    later.draw = [&] {
        if (GUI::Button({0, 60, 400, 200}, "", red)) ++rowTaps;
    };
    driver.app().RequestRedraw();
    driver.RunFrames(1);
    Frame f = Capture(driver);
    // Drawing order is the same as for a modal window: the label covers the rows although they are
    // recorded later.
    EXPECT_EQ(f.at(200, 150), (Color{0, 0, 255, 255}));
    EXPECT_FALSE(GUI::ModalShowing());
    // Right of the window, whose label ends at column 299, and on the rows; the same tap went
    // unanswered under the modal window.
    driver.Tap({350, 100});
    driver.Key("Return");
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(keys.returns, 1);
}
