// The per-player match object: linking with the opponent's settings, the chess clock,
// the time-out that ends the game, the bar, and the duplicate check. The helpers are
// created here the way a match connection layer would create them.
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/UI.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "tests/twoplayer/MatchTestSupport.h"

#include <string>

namespace qel {
namespace {

// Runs the per-player match helper headless, frame by frame, and reads what it leaves in its own
// texts and bar and in the shared statics Ln_GlMbr, Ln_Ai and Ln_msg. The tests put the match
// settings into the statics first, then make the helpers, then run a frame in which their start
// links them and sets the elapsed time to zero. An elapsed time meant to count is therefore
// written after that first frame, and one more frame turns it into clock text, bar size and
// perhaps a time-out. Tests that loop over cases destroy their helpers at the end of each pass,
// since the statics carry over from one case to the next.
constexpr float kBarWidth = 600;

class NetPlaerHelperTest : public test::HeadlessTest {
protected:
    // The base set-up runs first, so that the canvas is made in the headless engine prepared for
    // this test.
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas_ = &engine::ui::CreateCanvas("ClockCanvas");
    }

    // A helper with its clock text, victory count and a full-width time bar. Its start
    // (the linking step) runs in the next frame.
    LnNetPlaerHelperBehaviour& MakeHelper(const std::string& name) {
        // Both texts begin empty, so whatever a test reads from them later was written by the
        // helper.
        auto& object = engine::CreateObject(name);
        auto& helper = object.AddComponent<LnNetPlaerHelperBehaviour>();
        helper.TxtTime = engine::ui::CreateText(*canvas_, name + "Time", {0.5f, 0.5f}, {0, 0}, {400, 200}, "", 40)
                             .GetComponent<engine::Text>();
        helper.TxtNumVic = engine::ui::CreateText(*canvas_, name + "Vic", {0.5f, 0.5f}, {0, 200}, {200, 100}, "", 40)
                               .GetComponent<engine::Text>();
        // Centred on x = 0, the 600 wide bar reaches from -300 to 300; the position checks below
        // count from these ends.
        helper.TimeBar = engine::ui::CreateImage(*canvas_, name + "Bar", {0.5f, 0.5f}, {0, 300}, {kBarWidth, 40}, nullptr)
                             .GetComponent<engine::RectTransform>();
        return helper;
    }

    // Registers the helper as the local one before any frame has run. The linking in the first
    // frame needs this: without a local helper, start does nothing but reset the clock.
    LnNetPlaerHelperBehaviour& MakeLocal() {
        auto& local = MakeHelper("LocalHelper");
        Ln_GlMbr::LocalNetPlaerHelper = local.gameObject().ref();
        return local;
    }

    // Set in SetUp and only borrowed here; MakeHelper dereferences it without a check.
    engine::GameObject* canvas_ = nullptr;
};

// The first line of the text is the elapsed time and the second the remaining time, both as
// h:mm:ss. With 5400 seconds and nothing elapsed the second line is 1:30:00.
TEST_F(NetPlaerHelperTest, RemainingTimeAtTheStartOfAMatch) {
    struct Case { int matchTime; const char* text; };
    for (auto [matchTime, text] : {Case{300, "0:00:00\n0:05:00"}, Case{1500, "0:00:00\n0:25:00"},
                                   Case{2700, "0:00:00\n0:45:00"}, Case{5400, "0:00:00\n1:30:00"},
                                   Case{7200, "0:00:00\n2:00:00"}}) {
        Ln_GlMbr::isUsematchTime = true;
        Ln_GlMbr::matchTime = matchTime;
        auto& local = MakeLocal();
        driver().RunFrames(1);
        EXPECT_EQ(local.TxtTime->text, text) << matchTime;
        EXPECT_FLOAT_EQ(local.TimeBar->size.x, kBarWidth);
        // The helper is destroyed and a frame run, so that the next limit meets a newly made
        // helper and not this one.
        engine::Destroy(local.gameObject());
        driver().RunFrames(1);
    }
}

TEST_F(NetPlaerHelperTest, WithoutALimitOnlyTheElapsedTimeShowsAndTheBarStays) {
    Ln_GlMbr::isUsematchTime = false;
    Ln_GlMbr::matchTime = 0;
    auto& local = MakeLocal();
    driver().RunFrames(1);
    struct Case { float t; const char* text; };
    for (auto [t, text] : {Case{59.4f, "0:00:59"}, Case{59.6f, "0:01:00"}, Case{3725, "1:02:05"}}) {
        local.PlaerMatchTime = t;
        driver().RunFrames(1);
        EXPECT_EQ(local.TxtTime->text, text) << t;
    }
    EXPECT_FLOAT_EQ(local.TimeBar->size.x, kBarWidth);
    EXPECT_FLOAT_EQ(local.TimeBar->localPosition.x, 0);
    EXPECT_FALSE(Ln_Ai::isGameOver);
}

// After 75 of 300 seconds three quarters remain, so the width is 600 * 0.75 = 450. The position is
// the bar's centre, which has to move right by half of the lost 150, that is 75, to keep the right
// end in place.
TEST_F(NetPlaerHelperTest, BarShortensFromTheLeftAsTimeRunsOut) {
    Ln_GlMbr::matchTime = 300;
    auto& local = MakeLocal();
    driver().RunFrames(1);
    local.PlaerMatchTime = 75;
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(local.TimeBar->size.x, 450);
    EXPECT_FLOAT_EQ(local.TimeBar->size.y, 40);
    EXPECT_FLOAT_EQ(local.TimeBar->localPosition.x, 75);   // right end stays at 300
    EXPECT_FLOAT_EQ(local.TimeBar->localPosition.y, 300);
    EXPECT_EQ(local.TxtTime->text, "0:01:15\n0:03:45");
}

// isAI_X on the local helper means that the other side plays X. When the local clock runs out the
// other side wins, so isAI_X = true leads to isWinX and false to isWin0.
TEST_F(NetPlaerHelperTest, TimeRunningOutEndsTheGameForTheOtherSide) {
    struct Case { bool isAI_X; bool winX; };
    for (auto [isAI_X, winX] : {Case{true, true}, Case{false, false}}) {
        // The case before leaves isGameOver set, and a finished game freezes the clock; without
        // this reset the second time-out would not be noticed.
        test::ResetMatchStatics();
        Ln_GlMbr::matchTime = 300;
        auto& local = MakeLocal();
        local.isAI_X = isAI_X;
        driver().RunFrames(1);
        local.PlaerMatchTime = 300;   // exactly the limit counts as run out
        driver().RunFrames(1);
        EXPECT_TRUE(Ln_Ai::isGameOver);
        EXPECT_TRUE(Ln_Ai::isGameOverTime);
        EXPECT_EQ(Ln_Ai::isWinX, winX);
        EXPECT_EQ(Ln_Ai::isWin0, !winX);
        EXPECT_EQ(Ln_msg::text(), "The game is over.\nThe time is out.");
        EXPECT_EQ(local.TxtTime->text, "0:05:00\n0:00:00");
        EXPECT_FLOAT_EQ(local.TimeBar->size.x, 0);
        // With no width left, the centre has moved all the way to the right end at 300.
        EXPECT_FLOAT_EQ(local.TimeBar->localPosition.x, kBarWidth / 2);
        engine::Destroy(local.gameObject());
        driver().RunFrames(1);
    }
}

TEST_F(NetPlaerHelperTest, OneSecondBeforeTheLimitTheGameGoesOn) {
    Ln_GlMbr::matchTime = 300;
    auto& local = MakeLocal();
    driver().RunFrames(1);
    local.PlaerMatchTime = 299;
    driver().RunFrames(1);
    EXPECT_FALSE(Ln_Ai::isGameOver);
    EXPECT_TRUE(Ln_msg::text().empty());
    EXPECT_EQ(local.TxtTime->text, "0:04:59\n0:00:01");
}

// The time-out is acted on once. After it the clock and the bar ignore the elapsed time, while the
// victory count is still refreshed in each frame.
TEST_F(NetPlaerHelperTest, TimeOutOpensTheBoxOnceAndFreezesTheClock) {
    Ln_GlMbr::matchTime = 300;
    auto& local = MakeLocal();
    driver().RunFrames(1);
    local.PlaerMatchTime = 310;
    driver().RunFrames(1);
    ASSERT_TRUE(Ln_Ai::isGameOver);
    // Empties the box that the time-out opened, so that text found later could only come from a
    // second one.
    Ln_msg::reset();
    const auto frozenText = local.TxtTime->text;
    const auto frozenBar = local.TimeBar->size;
    // Were the clock still running, 20 seconds would show as 0:00:20 over 0:04:40 and the bar
    // would grow back to 560.
    local.PlaerMatchTime = 20;
    local.numVictory = 3;
    driver().RunFrames(2);
    EXPECT_EQ(local.TxtTime->text, frozenText);
    EXPECT_EQ(local.TimeBar->size, frozenBar);
    EXPECT_EQ(local.TxtNumVic->text, "03");   // the count still follows
    EXPECT_TRUE(Ln_msg::text().empty());      // no second box
}

// The freeze hangs on isGameOver alone, whoever sets it; here no time-out is involved. The 12
// written before the first frame is lost when start resets the clock.
TEST_F(NetPlaerHelperTest, AGameWonOnTheBoardFreezesTheClockToo) {
    Ln_GlMbr::matchTime = 300;
    auto& local = MakeLocal();
    local.PlaerMatchTime = 12;
    driver().RunFrames(2);
    const auto before = local.TxtTime->text;
    Ln_Ai::isGameOver = true;
    local.PlaerMatchTime = 100;
    // Two digits fill the field as they are, whereas a single one gets a leading zero, as in the
    // 03 of the time-out test.
    local.numVictory = 12;
    driver().RunFrames(1);
    EXPECT_EQ(local.TxtTime->text, before);
    EXPECT_EQ(local.TxtNumVic->text, "12");
}

TEST_F(NetPlaerHelperTest, StartResetsTheElapsedTime) {
    auto& local = MakeLocal();
    local.PlaerMatchTime = 42;
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(local.PlaerMatchTime, 0);
}

// The opponent's values win over the local ones, on the local helper as well as in the statics.
// Only isAI_X is turned round, because each side calls the other one the AI: false at the opponent
// becomes true here.
TEST_F(NetPlaerHelperTest, OpponentsSettingsBecomeTheMatchSettings) {
    auto& local = MakeLocal();
    local.isAuto_X_O = true;
    auto& opponent = MakeHelper("OpponentHelper");
    opponent.isAI_X = false;          // the opponent plays X
    opponent.isAuto_X_O = false;
    opponent.BoardSize = 225;
    opponent.matchTime = 1500;
    // Set to the opposite of the expected result, so that the later true must come from the
    // linking.
    Ln_GlMbr::isAI_X = false;
    driver().RunFrames(1);

    // Nobody registered the opponent by hand; the linking takes the helper that is not the local
    // one.
    EXPECT_TRUE(Ln_GlMbr::OpponentNetPlaerHelper == &opponent.gameObject());
    EXPECT_TRUE(Ln_GlMbr::LocalNetPlaerHelper == &local.gameObject());
    EXPECT_TRUE(local.isAI_X);
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_FALSE(Ln_GlMbr::isAuto_X_O);
    EXPECT_FALSE(local.isAuto_X_O);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    // The side is derived from the cell count: 225 cells make a 15 by 15 board.
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);
    EXPECT_EQ(Ln_GlMbr::matchTime, 1500);
    EXPECT_TRUE(Ln_GlMbr::isUsematchTime);
    EXPECT_TRUE(LnGameMainState::isAIStep);
    EXPECT_TRUE(Ln_GlMbr::isNetHelperReset);
}

// Of these counts only 625 selects the side 25; the others fall back to 15, even 400, whose root
// would be 20. The count itself is passed on unchanged, including 0.
TEST_F(NetPlaerHelperTest, BoardSideFollowsTheOpponentsCellCount) {
    struct Case { int boardSize; int side; };
    for (auto [boardSize, side] : {Case{625, 25}, Case{225, 15}, Case{400, 15}, Case{0, 15}}) {
        auto& local = MakeLocal();
        auto& opponent = MakeHelper("OpponentHelper");
        opponent.BoardSize = boardSize;
        opponent.matchTime = 0;
        driver().RunFrames(1);
        EXPECT_EQ(Ln_GlMbr::BoardSize, boardSize);
        EXPECT_EQ(Ln_GlMbr::BoardSizeX, side) << boardSize;
        EXPECT_EQ(opponent.BoardSize, boardSize);
        EXPECT_FALSE(Ln_GlMbr::isUsematchTime);   // a limit of 0 is no limit
        // Both helpers have to be gone before the next pass, or its new opponent would be the
        // third one and remove itself.
        engine::Destroy(local.gameObject());
        engine::Destroy(opponent.gameObject());
        driver().RunFrames(1);
    }
}

// Had the linking run, the 225 cells would have changed the side to 15; the 25 set beforehand
// shows that it was skipped.
TEST_F(NetPlaerHelperTest, WithoutALocalHelperStartOnlyResetsTheClock) {
    Ln_GlMbr::BoardSizeX = 25;
    auto& lone = MakeHelper("LoneHelper");
    lone.BoardSize = 225;
    lone.PlaerMatchTime = 9;
    driver().RunFrames(1);
    EXPECT_FLOAT_EQ(lone.PlaerMatchTime, 0);
    EXPECT_FALSE(Ln_GlMbr::OpponentNetPlaerHelper);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 25);
}

// With both places taken, a further helper destroys its own object and leaves the registered pair
// alone. The test holds it through a ref, which turns false once the object is gone; a plain
// reference would dangle.
TEST_F(NetPlaerHelperTest, AThirdHelperRemovesItself) {
    auto& local = MakeLocal();
    auto& opponent = MakeHelper("OpponentHelper");
    driver().RunFrames(1);
    ASSERT_TRUE(Ln_GlMbr::OpponentNetPlaerHelper == &opponent.gameObject());

    auto third = MakeHelper("ThirdHelper").gameObject().ref();
    driver().RunFrames(1);
    EXPECT_FALSE(third);
    EXPECT_TRUE(Ln_GlMbr::LocalNetPlaerHelper == &local.gameObject());
    EXPECT_TRUE(Ln_GlMbr::OpponentNetPlaerHelper == &opponent.gameObject());
}

// Both places are filled before this helper wakes, just as for a third one. It survives because it
// is itself the registered opponent, so the duplicate check has to compare identity and not merely
// see that both are set.
TEST_F(NetPlaerHelperTest, ARegisteredHelperWakingLateKeepsItself) {
    auto& local = MakeLocal();
    auto& late = engine::CreateObject("LateHelper");
    late.SetActive(false);   // wakes up when first active, after it is registered
    late.AddComponent<LnNetPlaerHelperBehaviour>();
    Ln_GlMbr::OpponentNetPlaerHelper = late.ref();
    late.SetActive(true);
    driver().RunFrames(1);
    EXPECT_TRUE(Ln_GlMbr::LocalNetPlaerHelper == &local.gameObject());
    EXPECT_TRUE(Ln_GlMbr::OpponentNetPlaerHelper == &late);
}

// What is saved is the static value at the moment of destruction: 5400 is written after the
// linking frame and still reaches the preferences.
TEST_F(NetPlaerHelperTest, DestroyingAHelperSavesTheOptions) {
    auto& local = MakeLocal();
    driver().RunFrames(1);
    Ln_GlMbr::matchTime = 5400;
    engine::Destroy(local.gameObject());
    driver().RunFrames(1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("matchTime"), 5400);
}

}  // namespace
}  // namespace qel
