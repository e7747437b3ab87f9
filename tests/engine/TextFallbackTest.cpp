// Text in characters DejaVu Sans lacks: drawn in an installed font that has them, measured as
// drawn, and the replacement sign only where no installed font has the character.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/internal/Graphics.h"

using namespace engine;
using namespace enginetest;

namespace {
constexpr int kWidth = 540, kHeight = 960;

// Pixels brighter than the black background.
InkBox FindInk(const Frame& f) {
    return FindInkWhere(f, [](Color c) { return c.r + c.g + c.b > 150; });
}

class TextFallback : public ::testing::Test {
protected:
    TestDriver driver{kWidth, kHeight};
    GameObject& canvas = ui::CreateCanvas();
    Text& label = [this]() -> Text& {
        ui::CreateImage(canvas, "Black", {0.5f, 0.5f}, {}, {1080, 1920}, nullptr).GetComponent<Image>()->color = {0, 0, 0, 255};
        auto& text = *ui::CreateText(canvas, "Label", {0.5f, 0.5f}, {}, {1000, 1600}, "", 60).GetComponent<Text>();
        text.color = {255, 255, 255, 255};
        text.wrap = false;
        return text;
    }();
    Frame Drawn(const std::string& text) {
        label.text = text;
        driver.RunFrames(1);
        return Capture(driver);
    }
    // The width the engine gives the label's text, as layout and text fields ask for it.
    float Measured(const std::string& text) {
        TextLook look;
        look.pixelSize = 30;   // 60 reference units on a half-size frame
        look.wrap = false;
        return Graphics::current()->MeasureText(text, look, 0).x;
    }
};

bool Same(const Frame& a, const Frame& b) { return DifferingPixels(a, b) == 0; }
}  // namespace

TEST(FallbackFontFile, FontconfigNamesAFontWithTheCharacterOrNone) {
    const std::string cjk = FindFallbackFontFile(U'\u738B');
    EXPECT_FALSE(cjk.empty()) << "no CJK font installed: the Debian package fonts-droid-fallback has one";
    EXPECT_EQ(FindFallbackFontFile(U'\u0378'), "") << "an unassigned code point is in no font";
}

// Each name draws ink of its own, not the replacement signs DejaVu Sans alone would give,
// and its picture is as wide as the engine measures it (a measure from another font would
// misplace centred names, carets and ellipses).
TEST_F(TextFallback, NamesInScriptsDejaVuLacksDrawInAFontThatHasThem) {
    struct Case {
        const char* what;
        std::string name, signs;   // signs: the name with the replacement sign for each character
    };
    const Case cases[] = {
        {"Chinese", "\u738B\u5C0F\u660E", "\uFFFD\uFFFD\uFFFD"},
        {"Japanese", "\u3055\u304F\u3089", "\uFFFD\uFFFD\uFFFD"},
        {"Latin and Chinese", "Anna \u738B", "Anna \uFFFD"},
        {"Arabic", "\u0639\u0644\u064A", ""},   // DejaVu Sans has these: shaped, not replaced
        {"an emoji DejaVu Sans has", "\U0001F600", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame name = Drawn(c.name);
        const InkBox ink = FindInk(name);
        EXPECT_GT(ink.pixels, 20);
        if (!c.signs.empty()) {
            EXPECT_FALSE(Same(name, Drawn(c.signs))) << "drawn as replacement signs";
        }
        label.text = c.name;
        const float measured = Measured(c.name);
        // Centred in the frame: the ink lies within the measured width and fills most of it.
        EXPECT_GE(ink.left, static_cast<int>(kWidth / 2.f - measured / 2) - 1);
        EXPECT_LE(ink.right, static_cast<int>(kWidth / 2.f + measured / 2) + 1);
        EXPECT_GT(ink.width(), measured * 0.6f);
    }
}

// An emoji DejaVu Sans lacks draws in the colour emoji font (fonts-noto-color-emoji), whose
// glyphs come in one fixed size: shrunk to the line, in colour, never an empty box nor a
// picture taller than the line. Without such a font it is the replacement sign.
TEST_F(TextFallback, AnEmojiDrawsInAFontOrAsTheReplacementSign) {
    const Frame fox = Drawn("A\U0001F98A" "B");
    const InkBox ink = FindInk(fox);
    EXPECT_GT(ink.pixels, 20);
    const InkBox plain = FindInk(Drawn("AB"));
    EXPECT_GT(ink.width(), plain.width()) << "the emoji takes room";
    EXPECT_LE(ink.height(), plain.height() * 3 / 2) << "no bigger than the line";
    const float measured = Measured("A\U0001F98A" "B");
    EXPECT_LE(ink.width(), measured + 2) << "measured as drawn";
    if (FindFallbackFontFile(U'\U0001F98A').empty()) {
        EXPECT_TRUE(Same(fox, Drawn("A\uFFFD" "B"))) << "no font has it: the sign";
        return;
    }
    int coloured = 0;   // the text is white: any hue comes from the emoji's own colours
    for (const Color& c : fox.pixels) coloured += std::abs(c.r - c.b) > 60 || std::abs(c.g - c.b) > 60;
    EXPECT_GT(coloured, 20);
}

TEST_F(TextFallback, OnlyCharactersNoFontHasBecomeTheReplacementSign) {
    const Frame sign = Drawn("A\uFFFD" "B");
    EXPECT_GT(FindInk(sign).pixels, 0);
    EXPECT_TRUE(Same(Drawn("A\u0378" "B"), sign)) << "an unassigned code point";
    EXPECT_TRUE(Same(Drawn("A\xC3" "B"), sign)) << "a broken byte";
    EXPECT_FALSE(Same(Drawn("A\u0416" "B"), sign)) << "Cyrillic is DejaVu's own";
    EXPECT_FALSE(Same(Drawn("A\u738B" "B"), sign)) << "Chinese is drawn";
}

// Arabic runs right to left, inside a left-to-right line: in "اب" the tall alef stands to the right of the beh, in "با"
// to its left. Drawn left to right, both come out mirrored.
TEST_F(TextFallback, ArabicRunsRightToLeft) {
    const auto tallestColumn = [&](const std::string& text) {
        const Frame f = Drawn(text);
        const InkBox box = FindInk(f);
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (const Color c = f.at(x, y); c.r + c.g + c.b > 150)
                    return static_cast<float>(x - box.left) / static_cast<float>(std::max(1, box.width()));
        return -1.f;
    };
    EXPECT_GT(tallestColumn("\u0627\u0628"), 0.5f) << "alef first: on the right";
    EXPECT_LT(tallestColumn("\u0628\u0627"), 0.5f) << "alef last: on the left";
    // Low letters (beh) and a quote after them, in a left-to-right line: the quote closes on
    // the right, it is no part of the right-to-left word.
    EXPECT_GT(tallestColumn("\u0628\u0628'"), 0.7f) << "a closing quote stays after the word";
    EXPECT_LT(tallestColumn("'\u0628\u0628"), 0.3f) << "an opening quote stays before it";
}

// A long name without spaces in a narrow wrapped box is cut between characters by the widths
// of the font that draws them, so no line runs past the box.
TEST_F(TextFallback, WrappedTextInAFallbackFontStaysInsideItsBox) {
    label.wrap = true;
    label.gameObject().GetComponent<RectTransform>()->size = {400, 1600};   // 200 pixels wide
    const InkBox ink = FindInk(Drawn("\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E\u738B\u5C0F\u660E"));
    EXPECT_GE(ink.left, kWidth / 2 - 100);
    EXPECT_LE(ink.right, kWidth / 2 + 100);
    EXPECT_GT(ink.height(), 60) << "several lines";
}

// Drawing a text again (every frame) asks fontconfig nothing: the picture is kept, and a
// new text of known characters finds their fonts remembered.
TEST_F(TextFallback, KnownCharactersCostNoFontLookup) {
    Drawn("\u738B\u5C0F\u660E");
    const int lookups = Graphics::current()->fontLookups();
    for (int i = 0; i < 3; ++i) Drawn("\u738B\u5C0F\u660E");
    Drawn("\u660E\u738B");
    label.fontSize = 40;
    Drawn("\u738B\u5C0F");
    EXPECT_EQ(Graphics::current()->fontLookups(), lookups);
}

// A hostile name of thousands of different characters no font has costs a bounded number of
// lookups and still draws, each as the sign.
TEST_F(TextFallback, LookupsAreBoundedForAHostileName) {
    std::string name;
    for (char32_t c = 0xE000; c < 0xE000 + 3000; ++c) {   // private use: no meaning, few fonts
        name += static_cast<char>(0xE0 | (c >> 12));
        name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        name += static_cast<char>(0x80 | (c & 0x3F));
    }
    label.fontSize = 10;
    label.wrap = true;
    EXPECT_GT(FindInk(Drawn(name)).pixels, 0);
    EXPECT_LE(Graphics::current()->fontLookups(), 256);
}
