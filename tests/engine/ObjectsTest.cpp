// Objects, components, instantiate, destroy, scenes and the frame order, driven headless.
#include "EngineTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;
using namespace enginetest;

namespace {
// Drives object lifetimes and scene changes through a headless driver and checks the resulting
// order of callbacks. Recording components append lines such as "t.Awake" to one shared journal,
// which is emptied before each test and read back whole or filtered by suffix. Destroys and scene
// loads are requests that take effect while a later step or frame runs, so the tests ask first,
// run frames and then look. Objects belong to the running driver: ending it destroys them, and a
// test may start another in its place.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    // Held by pointer so that a test can end the program halfway with reset() and look at what is
    // left, or start a second one.
    std::unique_ptr<TestDriver> driver = std::make_unique<TestDriver>(108, 192);
};

// Logs the frame steps a behaviour can observe, to check their order.
class StepProbe : public ComponentOf<StepProbe, Behaviour> {
public:
    void Start() override { Journal().push_back("start"); }
    void Update() override {
        // Logging the touch count here proves that input was read before Update in the same frame.
        Journal().push_back(fmt::format("update touches={}", Input::touchCount()));
        // The finger stays down, so without the flag a later frame would look for "doomed" again
        // after it is gone and dereference null.
        if (!scheduled && Input::touchCount() == 1) {
            scheduled = true;
            // Both calls only file a request: "doomed" still gets its Update after this one, and
            // the new scene is built once the updates and destroys are over.
            Destroy(*FindObject("doomed"));
            SceneManager::LoadScene("Next");
        }
    }
    void OnGUI() override { Journal().push_back("gui"); }
    bool scheduled = false;
};
}  // namespace

TEST_F(ObjectsTest, FrameRunsInputStartUpdateDestroysSceneLoadThenGUI) {
    SceneManager::Register("Next", [] { RecordedObject("next"); });
    auto& keeper = CreateObject("probe");
    keeper.AddComponent<StepProbe>();
    // The probe has to outlive the scene change, or its OnGUI could not be logged after the load.
    DontDestroyOnLoad(keeper);
    RecordedObject("doomed");
    driver->RunFrames(1);   // the objects start
    // Drops the lines of the first frame, so the journal holds just the frame with the touch.
    Journal().clear();
    driver->TouchDown(0, {10, 10});
    driver->RunFrames(1);
    // The new scene's object is awoken, started and drawn in the very frame that loaded it, but
    // gets no Update there, as the update step has passed.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"update touches=1", "doomed.Update", "doomed.OnDestroy",
                                                   "next.Awake", "next.Start", "gui", "next.OnGUI"}));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
}

TEST_F(ObjectsTest, InstantiateCopiesComponentsAndChildrenAndAwakesOnlyTheCopy) {
    auto& templ = CreateObject("templ");
    // Deactivated before the Recorder is added; on an active object the component would be awoken
    // and leave a line in the journal.
    templ.SetActive(false);
    templ.AddComponent<Recorder>().tag = "t";
    auto& child = CreateObject("child", &templ);
    child.transform.localPosition = {1, 2, 0};
    child.AddComponent<Renderer>().size = {3, 4};
    EXPECT_TRUE(Journal().empty()) << "an inactive template is not awoken";
    // The copy comes out active although the template is not, and takes the position and rotation
    // passed here.
    auto& copy = Instantiate(templ, {5, 6, 0.5f}, 90);
    EXPECT_TRUE(copy.activeSelf());
    EXPECT_FALSE(templ.activeSelf());
    EXPECT_EQ(copy.transform.position(), (Vec3{5, 6, 0.5f}));
    EXPECT_EQ(copy.transform.rotation, 90);
    ASSERT_EQ(copy.children().size(), 1u);
    GameObject& copiedChild = *copy.children()[0];
    EXPECT_NE(&copiedChild, &child);
    // The child's offset is added without being turned by the parent's 90 degrees: 5 + 1, 6 + 2
    // and 0.5 + 0.
    EXPECT_EQ(copiedChild.transform.position(), (Vec3{6, 8, 0.5f}));
    ASSERT_NE(copiedChild.GetComponent<Renderer>(), nullptr);
    EXPECT_EQ(copiedChild.GetComponent<Renderer>()->size, (Vec2{3, 4}));
    // A copied component must refer to the object that now holds it, not to the template's child.
    EXPECT_EQ(&copiedChild.GetComponent<Renderer>()->gameObject(), &copiedChild);
    // Awake has run inside Instantiate, and the tag was copied before it, or the line would not
    // begin with "t".
    EXPECT_EQ(Journal(), (std::vector<std::string>{"t.Awake"}));
    driver->RunFrames(1);
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"t.Start"})) << "the template never starts";
}

TEST_F(ObjectsTest, DestroyWaitsForTheEndOfTheUpdateStepAndExpiresWeakHandles) {
    auto& o = RecordedObject("victim");
    // Just a handle is kept, since a reference to the child would dangle once the parent is
    // destroyed.
    ObjectRef kid = CreateObject("kid", &o).ref();
    ObjectRef ref = o.ref();
    driver->RunFrames(1);
    Destroy(o);
    EXPECT_TRUE(ref) << "alive until the destroy step";
    driver->RunFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(kid) << "children die with their parent";
    EXPECT_EQ(FindObject("victim"), nullptr);
    EXPECT_EQ(Only(".OnDestroy"), (std::vector<std::string>{"victim.OnDestroy"}));
}

TEST_F(ObjectsTest, DelayedDestroyHappensAfterItsTimeByTheReplaceableClock) {
    // Ends the fixture's driver first, as this test runs a driver of its own on the manual clock.
    driver.reset();
    ManualClock clock;
    SetClock(&clock);
    {
        AppOptions options;
        options.headless = true;
        options.width = 64;
        options.height = 64;
        TestDriver realTime(options);   // frame time follows the clock
        ObjectRef marker = CreateObject("marker").ref();
        Destroy(*marker, 1.0f);
        realTime.RunFrames(3);
        // The delay is 1.0 s: at 0.99 the object still lives, and another 0.02 makes 1.01, which
        // is past it.
        clock.Advance(0.99);
        realTime.RunFrames(1);
        EXPECT_TRUE(marker) << "not yet: 0.99 s";
        clock.Advance(0.02);
        realTime.RunFrames(1);
        EXPECT_FALSE(marker);
    }
    // The inner block has ended its driver by now. The clock is a local, so the engine must let go
    // of the pointer before it is destroyed.
    SetClock(nullptr);
}

TEST_F(ObjectsTest, SceneLoadDestroysEverythingNotKeptAndKeepsKeptTrees) {
    SceneManager::Register("A", [] { RecordedObject("fromA"); });
    SceneManager::Register("B", [] { RecordedObject("fromB"); });
    driver->LoadScene("A");
    // Made while A is active, so loading B would destroy it but for DontDestroyOnLoad. The child
    // is never marked itself and survives through its parent.
    auto& kept = RecordedObject("kept");
    CreateObject("keptChild", &kept);
    DontDestroyOnLoad(kept);
    driver->LoadScene("B");
    EXPECT_EQ(Only(".OnDestroy"), (std::vector<std::string>{"fromA.OnDestroy"}));
    EXPECT_NE(FindObject("kept"), nullptr);
    EXPECT_NE(FindObject("keptChild"), nullptr);
    EXPECT_EQ(FindObject("fromA"), nullptr);
    EXPECT_EQ(driver->SceneName(), "B");
}

TEST_F(ObjectsTest, UnknownSceneLogsOneLineAndChangesNothing) {
    SceneManager::Register("A", [] { RecordedObject("fromA"); });
    driver->LoadScene("A");
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    SceneManager::LoadScene("NoSuchScene");
    // Two frames, to show that the failed load is neither retried nor logged again.
    driver->RunFrames(2);
    // The sink writes to the local vector, so it has to be removed before the test returns.
    SetLogSink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(driver->SceneName(), "A");
    EXPECT_NE(FindObject("fromA"), nullptr);
}

TEST_F(ObjectsTest, AsyncLoadWaitsForActivation) {
    SceneManager::Register("A", [] {});
    SceneManager::Register("Later", [] { CreateObject("later"); });
    driver->LoadScene("A");
    auto op = SceneManager::LoadSceneAsync("Later");
    // Set before a frame runs, otherwise the scene could be activated at once. While held back,
    // the load reports at least 0.9 but is not done.
    op->allowSceneActivation = false;
    driver->RunFrames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_GE(op->progress(), 0.9f);
    EXPECT_EQ(driver->SceneName(), "A");
    op->allowSceneActivation = true;
    driver->RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(driver->SceneName(), "Later");
    EXPECT_NE(FindObject("later"), nullptr);
}

TEST_F(ObjectsTest, ALoadAskedForJustBeforeTheProgramEndsDoesNotReachTheNextProgram) {
    SceneManager::Register("Left", [] { CreateObject("left"); });
    SceneManager::Register("LeftAsync", [] { CreateObject("leftAsync"); });
    SceneManager::LoadScene("Left");
    auto op = SceneManager::LoadSceneAsync("LeftAsync");
    // No frame has run since the two requests, so both are still pending when the program ends.
    driver.reset();
    // The handle outlives the driver and reports done though its scene was never built, so code
    // that polls isDone() does not wait for ever.
    EXPECT_TRUE(op->isDone());
    driver = std::make_unique<TestDriver>(108, 192);
    CreateObject("mine");
    // Gives a leftover request the frames it would need to show itself.
    driver->RunFrames(2);
    EXPECT_NE(FindObject("mine"), nullptr);
    EXPECT_EQ(FindObject("left"), nullptr);
    EXPECT_EQ(FindObject("leftAsync"), nullptr);
}

TEST_F(ObjectsTest, QuitDestroysEveryObjectIncludingKeptOnes) {
    auto& kept = RecordedObject("kept");
    DontDestroyOnLoad(kept);
    RecordedObject("plain");
    driver->RunFrames(1);
    Quit();
    driver->RunFrames(1);
    EXPECT_TRUE(driver->app().quitRequested());
    driver.reset();
    auto destroyed = Only(".OnDestroy");
    // The test does not depend on the order in which objects are destroyed at the end, so the
    // names are sorted.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"kept.OnDestroy", "plain.OnDestroy"}));
    EXPECT_EQ(FindObject("kept"), nullptr);
    EXPECT_EQ(FindObject("plain"), nullptr);
}

TEST_F(ObjectsTest, PauseAndResumeReachEveryBehaviour) {
    RecordedObject("a");
    driver->RunFrames(1);
    // The same events SDL sends on a phone, one per frame, so that Pause and Resume arrive in
    // turn.
    for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
        driver->RunFrames(1);
    }
    std::vector<std::string> calls;
    for (auto& line : Journal())
        if (line.ends_with(".Pause") || line.ends_with(".Resume")) calls.push_back(line);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(ObjectsTest, InactiveParentHidesChildrenFromUpdates) {
    auto& parent = RecordedObject("parent");
    RecordedObject("child", &parent);
    driver->RunFrames(1);
    parent.SetActive(false);
    Journal().clear();
    driver->RunFrames(1);
    EXPECT_TRUE(Only(".Update").empty());
    // FindObject still finds the child. Its own flag was not touched, which is why activating the
    // parent again is enough to bring its updates back.
    EXPECT_FALSE(FindObject("child")->activeInHierarchy());
    parent.SetActive(true);
    driver->RunFrames(1);
    EXPECT_EQ(Only(".Update"), (std::vector<std::string>{"parent.Update", "child.Update"}));
}

TEST_F(ObjectsTest, SetParentKeepsTheWorldPositionAndRefusesCycles) {
    auto& a = CreateObject("a");
    a.transform.localPosition = {10, 0, 0};
    auto& b = CreateObject("b");
    b.transform.localPosition = {3, 4, 0};
    b.transform.SetParent(&a);
    EXPECT_EQ(b.transform.position(), (Vec3{3, 4, 0}));
    // The local position absorbs the new parent: 3 - 10 gives -7, and the world position stays at
    // 3.
    EXPECT_EQ(b.transform.localPosition, (Vec3{-7, 4, 0}));
    a.transform.SetParent(&b);   // would make a loop
    // The refused call leaves a as a root, and b is still its child until the next step detaches
    // it.
    EXPECT_EQ(a.transform.parent(), nullptr);
    b.transform.SetParent(nullptr);
    EXPECT_TRUE(a.children().empty());
}
