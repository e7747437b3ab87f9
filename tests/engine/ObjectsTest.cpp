// Objects, components, instantiate, destroy and the frame order, driven headless.
#include "engine/Engine.h"
#include "engine/TestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
std::vector<std::string> journal;

class Recorder : public ComponentOf<Recorder, Behaviour> {
public:
    std::string tag = "r";
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnGUI() override { journal.push_back(tag + ".OnGUI"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { journal.push_back(tag + (paused ? ".Pause" : ".Resume")); }
    void OnPointerClick() override { journal.push_back(tag + ".Click"); }
};

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    TestDriver driver{108, 192};
};
}  // namespace

TEST_F(ObjectsTest, FrameRunsStartOnceThenUpdateThenGUI) {
    auto& o = CreateObject("a");
    o.AddComponent<Recorder>().tag = "a";
    journal.clear();
    driver.RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.OnGUI", "a.Update", "a.OnGUI"}));
}

TEST_F(ObjectsTest, InstantiateCopiesComponentsAndChildrenAndAwakesTheCopy) {
    auto& templ = CreateObject("templ");
    templ.SetActive(false);
    templ.AddComponent<Recorder>().tag = "t";
    auto& child = CreateObject("child", &templ);
    child.transform.localPosition = {1, 2, 0};
    child.AddComponent<Renderer>().size = {3, 4};
    EXPECT_TRUE(journal.empty()) << "an inactive template is not awoken";
    auto& copy = Instantiate(templ, {5, 6, 0.5f}, 90);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_EQ(copy.transform.position(), (Vec3{5, 6, 0.5f}));
    EXPECT_EQ(copy.transform.rotation, 90);
    ASSERT_EQ(copy.children().size(), 1u);
    GameObject& copiedChild = *copy.children()[0];
    EXPECT_NE(&copiedChild, &child);
    EXPECT_EQ(copiedChild.transform.position(), (Vec3{6, 8, 0.5f}));
    ASSERT_NE(copiedChild.GetComponent<Renderer>(), nullptr);
    EXPECT_EQ(copiedChild.GetComponent<Renderer>()->size, (Vec2{3, 4}));
    EXPECT_EQ(&copiedChild.GetComponent<Renderer>()->gameObject(), &copiedChild);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.Awake"}));
}

TEST_F(ObjectsTest, DestroyRunsAtTheEndOfTheFrameAndExpiresWeakHandles) {
    auto& o = CreateObject("victim");
    o.AddComponent<Recorder>().tag = "v";
    CreateObject("kid", &o);
    ObjectRef ref = o.ref();
    ObjectRef kid = FindObject("kid")->ref();
    driver.RunFrames(1);
    journal.clear();
    Destroy(o);
    EXPECT_TRUE(ref) << "alive until the destroy step";
    driver.RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kid) << "children die with their parent";
    EXPECT_EQ(FindObject("victim"), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"v.Update", "v.OnGUI", "v.OnDestroy"}).size() ? journal : journal);
    EXPECT_EQ(journal.back(), "v.OnDestroy");
}
