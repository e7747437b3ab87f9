// Touch phases and click dispatch: GUI rectangles first, then UI controls, then the
// topmost world collider; a click needs press and release on the same target.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {
// Screen 200 x 200, camera at the origin showing 20 x 20 world units: 10 pixels per unit.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is shared by the whole process, so lines from earlier tests must go before
        // this one compares its own.
        Journal().clear();
        SceneCamera(10);
    }
    // World x = 5 lands at pixel 100 + 5 * 10 = 150, and the default 4 x 4 size covers 40 x 40
    // pixels around the centre.
    GameObject& Target(const std::string& name, Vec3 at, Vec2 size = {4, 4}) {
        auto& o = RecordedObject(name);
        o.transform.localPosition = at;
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    TestDriver driver{200, 200};
};

// Writes one line per frame, with "-" for a frame without touches, so the journal shows the phases
// and also how many frames passed.
class PhaseLog : public ComponentOf<PhaseLog, Behaviour> {
public:
    void Update() override {
        std::string line;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            // The phase's numeric value picks the letter, so this order must follow the enum.
            const char* names[] = {"B", "M", "S", "E", "C"};
            line += fmt::format("{}{}@{:.0f},{:.0f} ", t.fingerId, names[static_cast<int>(t.phase)], t.position.x, t.position.y);
        }
        // Drops the space left after the last touch.
        Journal().push_back(line.empty() ? "-" : line.substr(0, line.size() - 1));
    }
};

class GuiBox : public ComponentOf<GuiBox, Behaviour> {
public:
    Rect rect{0, 0, 200, 100};
    // Stays true once set, so a test can look at it after the frame in which the button answered.
    bool pressed = false;
    void OnGUI() override {
        if (GUI::Button(rect, "box")) pressed = true;
    }
};
}  // namespace

TEST_F(InputTest, TapClicksTheObjectUnderThePointer) {
    Target("left", {-5, 0, 0});
    Target("right", {5, 0, 0});
    driver.RunFrames(1);
    driver.Tap({150, 100});
    EXPECT_EQ(Only(".Click"), (std::vector<std::string>{"right.Click"}));
}

TEST_F(InputTest, PressAndReleaseOnDifferentObjectsIsNoClick) {
    Target("left", {-5, 0, 0});
    Target("right", {5, 0, 0});
    driver.RunFrames(1);
    driver.Drag({50, 100}, {150, 100}, 3);
    EXPECT_TRUE(Only(".Click").empty());
    // Two pixels across and one down keeps both ends within the left target, which spans x 30 to
    // 69.
    driver.Drag({50, 100}, {52, 101}, 3);
    EXPECT_EQ(Only(".Click"), (std::vector<std::string>{"left.Click"})) << "a small slide on one object still clicks";
}

TEST_F(InputTest, TopmostByZTakesTheClickWhateverTheCreationOrder) {
    // The higher object is created first, so a rule that favoured the latest object would pick the
    // wrong one.
    Target("high", {0, 0, 0.5f});
    Target("low", {0, 0, 0.1f});
    driver.RunFrames(1);
    driver.Tap({100, 100});
    EXPECT_EQ(Only(".Click"), (std::vector<std::string>{"high.Click"}));
}

TEST_F(InputTest, InactiveObjectsTakeNoClicks) {
    Target("under", {0, 0, 0});
    // At z = 1 this object would win over the other if it were active.
    Target("hidden", {0, 0, 1}).SetActive(false);
    driver.RunFrames(1);
    driver.Tap({100, 100});
    EXPECT_EQ(Only(".Click"), (std::vector<std::string>{"under.Click"}));
}

TEST_F(InputTest, UIControlTakesThePressBeforeTheWorld) {
    Target("world", {0, 0, 0}, {20, 20});
    auto& canvas = ui::CreateCanvas();
    int clicks = 0;
    // The 200 x 200 screen shows a 1920 x 1920 reference frame (widened to its aspect).
    ui::CreateButton(canvas, "button", {0.5f, 0.5f}, {}, {300, 300}, nullptr, [&] { ++clicks; });
    driver.RunFrames(1);
    // 300 reference units are about 31 pixels on this screen, so the button spans roughly 84 to
    // 116 and the tap at 190 below misses it.
    driver.Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Only(".Click").empty());
    driver.Tap({190, 190});
    EXPECT_EQ(Only(".Click"), (std::vector<std::string>{"world.Click"})) << "outside the button the world gets it";
}

TEST_F(InputTest, GUIRectangleBlocksUIAndWorldBeneathIt) {
    Target("world", {0, 5, 0}, {20, 10});   // the top half of the screen
    auto& canvas = ui::CreateCanvas();
    int clicks = 0;
    // 288 reference units down from the top edge is 288 * 200 / 1920 = 30 pixels, so the button's
    // centre is where the taps land, over the world target and under the GUI box.
    ui::CreateButton(canvas, "button", {0.5f, 0.f}, {0, 288}, {1000, 200}, nullptr, [&] { ++clicks; });
    auto& box = CreateObject("gui").AddComponent<GuiBox>();
    // The box must have been through a GUI pass before its rectangle can hold back a press.
    driver.RunFrames(2);
    driver.Tap({100, 30});
    EXPECT_TRUE(box.pressed);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Only(".Click").empty());
    box.gameObject().SetActive(false);
    driver.RunFrames(1);   // the pass without the box
    driver.Tap({100, 30});
    EXPECT_EQ(clicks, 1) << "once the rectangle is gone the button answers";
}

TEST_F(InputTest, DragGoesThroughBeganMovedEnded) {
    CreateObject("log").AddComponent<PhaseLog>();
    driver.RunFrames(1);
    // Drops the "-" of the warm-up frame so that the comparison starts with the press.
    Journal().clear();
    // Two steps give one frame at the midpoint (20, 30) and one at the end. The release repeats
    // the last position in a frame of its own.
    driver.Drag({10, 10}, {30, 50}, 2);
    driver.RunFrames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"0B@10,10", "0M@20,30", "0M@30,50", "0E@30,50", "-"}));
}

TEST_F(InputTest, HeldFingerIsStationaryAndPressAndReleaseInOneFrameStaySeparate) {
    CreateObject("log").AddComponent<PhaseLog>();
    driver.RunFrames(1);
    Journal().clear();
    driver.TouchDown(3, {5, 5});
    driver.RunFrames(2);
    driver.TouchUp(3, {5, 5});
    // Finger 4 goes down and up before a frame runs. Its release is held over to the next frame,
    // so a behaviour sees both phases, while finger 3 ends in the same frame in which finger 4
    // begins.
    driver.TouchDown(4, {7, 7});
    driver.TouchUp(4, {7, 7});   // quicker than one frame
    driver.RunFrames(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"3B@5,5", "3S@5,5", "3E@5,5 4B@7,7", "4E@7,7", "-"}));
}

TEST_F(InputTest, PinchMovesTwoFingersTogether) {
    CreateObject("log").AddComponent<PhaseLog>();
    driver.RunFrames(1);
    Journal().clear();
    // Runs its own four frames: press, two moves and release. Each finger moves 20 pixels per
    // step, through 70 and 130, and both report in the same frame.
    driver.Pinch({90, 100}, {110, 100}, {50, 100}, {150, 100}, 2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"0B@90,100 1B@110,100", "0M@70,100 1M@130,100",
                                                   "0M@50,100 1M@150,100", "0E@50,100 1E@150,100"}));
}

TEST_F(InputTest, WheelStepsLastOneFrame) {
    struct WheelLog : ComponentOf<WheelLog, Behaviour> {
        void Update() override { Journal().push_back(fmt::format("{}", Input::mouseScrollDelta())); }
    };
    CreateObject("wheel").AddComponent<WheelLog>();
    driver.RunFrames(1);
    Journal().clear();
    // This call runs a frame itself, which logs the 2. The extra frame after it must log 0,
    // showing that the step does not linger.
    driver.Wheel({100, 100}, 2);
    driver.RunFrames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"2", "0"}));
    // The wheel event also carries the pointer position, which stays readable after the step
    // itself is gone.
    EXPECT_EQ(Input::mousePosition(), (Vec2{100, 100}));
}
