// Key presses and the buttons' keyboard focus, headless: names as SDL names keys, a press
// taken once, Tab order, arrows to the nearest button, Enter, and the ring on the frame.
#include "EngineTestSupport.h"
#include "engine/Keyboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {

// Checks the keyboard from key names up to whole widgets. A table of names runs through
// Keyboard::Parse alone; the other tests share a fixture with a headless driver and a canvas, send
// keys by name and then read what changed: the keys a behaviour took, the focused object's name,
// the buttons clicked or a widget's value. By the time driver.Key returns, the press has been
// handled, so the checks follow it directly. Buttons and widgets get one frame to settle before
// the first key.
struct NameCase {
    const char* name;
    bool valid;
    // Compared only for valid names. The flags after the key are ctrl, shift and alt in that
    // order, so {SDLK_F11, false, false, true} is alt+F11.
    KeyChord chord;
};

class KeyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNames, ParseAsSdlNamesKeysWithModifiers) {
    const NameCase& c = GetParam();
    const auto chord = Keyboard::Parse(c.name);
    // This has to be an ASSERT: it leaves the test when a valid name fails to parse, before the
    // empty optional would be dereferenced below.
    ASSERT_EQ(chord.has_value(), c.valid) << c.name;
    if (c.valid) {
        EXPECT_EQ(*chord, c.chord) << c.name;
    }
}

// The plus sign is both separator and key: "+" and "ctrl++" end in the plus key, while "ctrl+" has
// a modifier but no key and is refused. Cases are named by index because gtest allows no
// characters such as "+" or spaces in test names.
INSTANTIATE_TEST_SUITE_P(
    Names, KeyNames,
    ::testing::Values(NameCase{"Escape", true, {SDLK_ESCAPE}}, NameCase{"Return", true, {SDLK_RETURN}},
                      NameCase{"ctrl+z", true, {SDLK_z, true}}, NameCase{"Ctrl+Shift+Tab", true, {SDLK_TAB, true, true}},
                      NameCase{"alt+F11", true, {SDLK_F11, false, false, true}}, NameCase{"+", true, {SDLK_PLUS}},
                      NameCase{"ctrl++", true, {SDLK_PLUS, true}}, NameCase{"minus", true, {SDLK_MINUS}},
                      NameCase{"Keypad Enter", true, {SDLK_KP_ENTER}}, NameCase{"1", true, {SDLK_1}},
                      NameCase{"NoSuchKey", false, {}}, NameCase{"ctrl+", false, {}}, NameCase{"hyper+a", false, {}},
                      NameCase{"", false, {}}),
    [](const auto& info) { return std::to_string(info.index); });

// A behaviour that records which of its keys it took in its Update.
struct KeyTaker : ComponentOf<KeyTaker, Behaviour> {
    std::vector<std::string> wanted, taken;
    void Update() override {
        // Asks in list order on every frame, so an earlier name gets the first chance at a press
        // and a name listed twice is asked for twice.
        for (const auto& name : wanted)
            if (Keyboard::Take(name)) taken.push_back(name);
    }
};

class KeyboardTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the driver exists before the
    // canvas is created.
    TestDriver driver{540, 960};
    GameObject& canvas = ui::CreateCanvas();
    std::vector<std::string> clicked;

    GameObject& AddButton(const std::string& name, Vec2 position) {
        // The name is captured by copy because the callback outlives this call. Clicks are
        // appended, so the list shows their order and number too.
        return ui::CreateButton(canvas, name, {0.5f, 0.5f}, position, {200, 120},
                         std::make_shared<Sprite>(Sprite{name, SolidTexture(4, 4, {40, 90, 200, 255})}),
                         [this, name] { clicked.push_back(name); });
    }
    std::string Focused() const {
        // No focus reads as an empty name, which lets a test compare against "" without a null
        // check.
        GameObject* o = ui::KeyboardFocus();
        return o ? o->name : "";
    }
};

TEST_F(KeyboardTest, APressIsTakenOnceAndModifiersMustMatch) {
    auto& taker = CreateObject("Taker").AddComponent<KeyTaker>();
    // "z" comes first so that it would steal the press if modifiers were ignored, and the second
    // "ctrl+z" would show up if a press could be taken twice.
    taker.wanted = {"z", "ctrl+z", "ctrl+z", "Tab", "+"};
    driver.RunFrames(1);
    driver.Key("ctrl+z");
    EXPECT_EQ(taker.taken, std::vector<std::string>{"ctrl+z"}) << "z alone is not ctrl+z, and one press is taken once";
    taker.taken.clear();
    driver.Key("shift+Tab");
    EXPECT_EQ(taker.taken, std::vector<std::string>{"Tab"}) << "Shift counts only where the name says it";
    taker.taken.clear();
    driver.RunFrames(1);
    EXPECT_TRUE(taker.taken.empty()) << "a press lasts one frame";
    EXPECT_FALSE(driver.Key("NoSuchKey"));
}

// Real key events, as SDL delivers them: a held key repeats only where repeating moves.
TEST_F(KeyboardTest, AHeldEnterDoesNotRepeatButAHeldArrowDoes) {
    auto& taker = CreateObject("Taker").AddComponent<KeyTaker>();
    taker.wanted = {"Return", "Left"};
    // Goes through SDL's own event queue because the repeat flag has to be set by hand.
    auto push = [](SDL_Keycode key, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    };
    push(SDLK_RETURN, false);
    driver.RunFrames(1);
    push(SDLK_RETURN, true);
    driver.RunFrames(1);
    push(SDLK_LEFT, false);
    driver.RunFrames(1);
    push(SDLK_LEFT, true);
    driver.RunFrames(1);
    // Four key-downs give three entries: the repeated Return is dropped, the repeated Left counts
    // again.
    EXPECT_EQ(taker.taken, (std::vector<std::string>{"Return", "Left", "Left"}));
}

TEST_F(KeyboardTest, TabGoesInReadingOrderArrowsToTheNearestAndEnterPresses) {
    // Two rows: A B on top, C D below (C a little to the right of A).
    AddButton("A", {-200, -200});
    AddButton("B", {200, -200});
    AddButton("C", {-150, 200});
    AddButton("D", {250, 200});
    driver.RunFrames(1);
    EXPECT_EQ(Focused(), "") << "no ring before a key";
    driver.Key("Tab");
    EXPECT_EQ(Focused(), "A") << "the first key shows the ring on the first button";
    driver.Key("Tab");
    EXPECT_EQ(Focused(), "B");
    driver.Key("Tab");
    EXPECT_EQ(Focused(), "C");
    driver.Key("shift+Tab");
    EXPECT_EQ(Focused(), "B");
    // From B at x 200, D is 50 to the side and C 350, so Down picks D although C comes first in
    // Tab order.
    driver.Key("Down");
    EXPECT_EQ(Focused(), "D");
    driver.Key("Left");
    EXPECT_EQ(Focused(), "C");
    // A is 50 to the side of C and B is 350, so Up returns to A.
    driver.Key("Up");
    EXPECT_EQ(Focused(), "A");
    driver.Key("Up");
    EXPECT_EQ(Focused(), "A") << "nothing further up: the focus stays";
    driver.Key("Return");
    EXPECT_EQ(clicked, std::vector<std::string>{"A"});
    driver.Tap({20, 20});
    EXPECT_EQ(Focused(), "") << "a pointer press hides the ring";
}

// A logo that only opens a page: Tab and the arrows pass over it, a touch still presses it.
TEST_F(KeyboardTest, AButtonThatIsNoKeyboardStopIsPassedOverButStillTakesTouches) {
    // Placed above both other buttons, so it would come first in Tab order and be the target of Up
    // if it were a stop.
    AddButton("Logo", {0, -300}).GetComponent<Button>()->keyboardStop = false;
    AddButton("A", {-200, 0});
    AddButton("B", {200, 0});
    driver.RunFrames(1);
    std::vector<std::string> visited;
    // Five Tabs over two stops also show that the focus wraps from B back to A.
    for (int i = 0; i < 5; ++i) {
        driver.Key("Tab");
        visited.push_back(Focused());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "B", "A", "B", "A"}));
    driver.Key("Up");
    EXPECT_EQ(Focused(), "A") << "the arrows do not reach it either";
    ASSERT_TRUE(driver.Press("Logo"));
    EXPECT_EQ(clicked, std::vector<std::string>{"Logo"});
}

TEST_F(KeyboardTest, TheFocusSkipsHiddenAndDisabledButtonsAndTheRingIsDrawn) {
    AddButton("A", {0, -200});
    AddButton("B", {0, 0});
    AddButton("C", {0, 200});
    // B lies between A and C, so a Tab from A would land on it if disabled buttons were not
    // skipped.
    FindObject("B")->GetComponent<Button>()->interactable = false;
    driver.RunFrames(1);
    driver.Key("Tab");
    // Read after the ring is already on A, so the later comparison measures only its move to C.
    const auto before = driver.app().framesDrawn();
    driver.Key("Tab");
    EXPECT_EQ(Focused(), "C");
    EXPECT_GT(driver.app().framesDrawn(), before) << "moving the ring draws a new picture";
    FindObject("A")->SetActive(false);
    driver.Key("Tab");
    EXPECT_EQ(Focused(), "C") << "the only focusable button left";
    driver.Key("space");
    EXPECT_EQ(clicked, std::vector<std::string>{"C"});
}

TEST_F(KeyboardTest, ListsSlidersAndFieldsAnswerTheKeysToo) {
    // The widgets stand one below the other, at y -600, -300, 100 and 400, which makes the Tab
    // order A, List, Volume, Field.
    AddButton("A", {0, -600});
    auto& list = *ui::CreateDropdown(canvas, "List", {0.5f, 0.5f}, {0, -300}, {600, 120}, {"one", "two", "three"})
                      .GetComponent<Dropdown>();
    int changes = 0;
    list.onValueChanged = [&](int) { ++changes; };
    auto& slider = *ui::CreateSlider(canvas, "Volume", {0.5f, 0.5f}, {0, 100}, {600, 80}).GetComponent<Slider>();
    slider.SetValueWithoutNotify(0.5f);
    auto& field = *ui::CreateInputField(canvas, "Field", {0.5f, 0.5f}, {0, 400}, {600, 120}).GetComponent<InputField>();
    driver.RunFrames(1);
    driver.Key("Tab");
    driver.Key("Tab");
    ASSERT_EQ(Focused(), "List");
    driver.Key("Return");
    EXPECT_TRUE(list.expanded()) << "Enter opens the list";
    driver.Key("Down");
    driver.Key("Down");
    // One Down more than the list has room for: the value goes 1, 2 and stays at 2.
    driver.Key("Down");
    EXPECT_EQ(list.value(), 2) << "the last choice is the last";
    driver.Key("Up");
    EXPECT_EQ(list.value(), 1);
    EXPECT_EQ(Focused(), "List") << "in an open list the arrows choose, they do not move the focus";
    driver.Key("Escape");
    EXPECT_FALSE(list.expanded());
    EXPECT_EQ(list.value(), 1);
    // Two Downs and one Up changed the value; the Down at the end of the list and the Escape
    // reported nothing.
    EXPECT_EQ(changes, 3);
    driver.Key("Tab");
    ASSERT_EQ(Focused(), "Volume");
    driver.Key("Right");
    // One key press moves the slider by 0.1: 0.5 to 0.6, then two Lefts to 0.4. The sums are not
    // exact in floating point, hence the tolerance.
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
    driver.Key("Left");
    driver.Key("Left");
    EXPECT_NEAR(slider.value(), 0.4f, 1e-5f);
    driver.Key("Down");
    ASSERT_EQ(Focused(), "Field") << "Up and Down still leave a slider";
    driver.Key("Return");
    EXPECT_TRUE(field.focused()) << "Enter starts typing";
    driver.Type("abc");
    EXPECT_EQ(field.text, "abc");
}

}  // namespace
