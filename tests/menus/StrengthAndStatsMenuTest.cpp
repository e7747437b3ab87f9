// The strength row of the one-player menu and the statistics page: the choice shows as
// chosen and reaches the game's opponent; the page shows the stored counts, and its
// reset asks first (No keeps, Yes clears).
#include "MenuTestSupport.h"

#include "ai/QELEasyAI.h"
#include "ai/QELHardAI.h"
#include "state/Ln_msg.h"
#include "state/QelPlayerRecord.h"

namespace qel::test {
namespace {

class StrengthAndStats : public MenuTest {
protected:
    void EnterOnePlayer() {
        Load("StartMenu");
        Press("BtnOnePlaer");
        ASSERT_EQ(Scene(), "OnePlayer");
    }
    // Taps the middle of the message box's Yes or No and lets the GUI pass see it.
    void Answer(bool yes) {
        // The box must have had a frame on screen before it can be tapped, and the tap needs
        // another frame to be handled. Layout gives the left and top edges of the buttons, so half
        // the width and half the height are added to reach the middle.
        driver().RunFrames(1);
        const auto l = Ln_msg::Layout(540, 960);
        driver().Tap({(yes ? l.yesX : l.noX) + l.widthBtn / 2, l.rowY + l.heightBtn / 2});
        driver().RunFrames(1);
    }
};

TEST_F(StrengthAndStats, NormalIsChosenAtFirstAndTheChoiceReachesTheGame) {
    EnterOnePlayer();
    EXPECT_EQ(Prop("TextStrength", "text"), "Computer strength:");
    EXPECT_EQ(Prop("BtnStrengthEasyText", "text"), "Easy");
    EXPECT_EQ(Prop("BtnStrengthHardText", "text"), "Hard");
    // The chosen strength is shown by its button being disabled; the other two stay enabled.
    EXPECT_FALSE(Interactable("BtnStrengthNormal"));
    EXPECT_TRUE(Interactable("BtnStrengthEasy"));
    EXPECT_TRUE(Interactable("BtnStrengthHard"));

    const struct {
        const char* button;
        int level;
    } table[] = {{"BtnStrengthHard", QelPlayerRecord::kHard}, {"BtnStrengthEasy", QelPlayerRecord::kEasy}};
    for (const auto& row : table) {
        // The pass before this one ended in Game01, so the way through the start menu is taken
        // again. The second pass begins with Hard still chosen.
        EnterOnePlayer();
        Press(row.button);
        EXPECT_FALSE(Interactable(row.button));
        EXPECT_TRUE(Interactable("BtnStrengthNormal"));
        EXPECT_EQ(QelPlayerRecord::Strength(), row.level);
        Press("BtnNewGame");
        ASSERT_EQ(Scene(), "Game01");
        ASSERT_TRUE(Ln_Ai::curAI);
        // Both casts are needed: an opponent of normal strength would make both false. For the
        // Hard row, hard must be true and easy false.
        const bool hard = dynamic_cast<QELHardAI*>(Ln_Ai::curAI.get()) != nullptr;
        const bool easy = dynamic_cast<QELEasyAI*>(Ln_Ai::curAI.get()) != nullptr;
        EXPECT_EQ(hard, row.level == QelPlayerRecord::kHard);
        EXPECT_EQ(easy, row.level == QelPlayerRecord::kEasy);
    }
}

TEST_F(StrengthAndStats, ThePageShowsTheCountsAndTheResetAsksFirst) {
    // A count's name is built from board size, row and column. Two wins on 15 against Hard land in
    // TextCount15_2_0 (row 2 Hard, column 0 won), and two losses on 25 against Easy in
    // TextCount25_0_1 (row 0 Easy, column 1 lost).
    QelPlayerRecord::Record(15, QelPlayerRecord::kHard, QelOutcome::Won);
    QelPlayerRecord::Record(15, QelPlayerRecord::kHard, QelOutcome::Won);
    QelPlayerRecord::Record(25, QelPlayerRecord::kEasy, QelOutcome::Lost);
    QelPlayerRecord::Record(25, QelPlayerRecord::kEasy, QelOutcome::Lost);
    EnterOnePlayer();
    Press("BtnStats");
    ASSERT_EQ(Scene(), "Stats");
    EXPECT_EQ(Prop("TextTitle", "text"), "Statistics");
    EXPECT_EQ(Prop("TextCount15_2_0", "text"), "2");
    EXPECT_EQ(Prop("TextCount25_0_1", "text"), "2");
    EXPECT_EQ(Prop("TextCount15_1_0", "text"), "0");
    EXPECT_EQ(Prop("TextHeader15_1", "text"), "Lost");
    EXPECT_EQ(Prop("TextRow25_3", "text"), "Network");
    // The streak runs over all board sizes and strengths in the order of recording: the two losses
    // came last and ended the run of two wins.
    EXPECT_EQ(Prop("TextStreak", "text"), "Losses in a row: 2");

    Press("BtnReset");
    // Pressing the button only asks. The counts have to stay until Yes is tapped.
    EXPECT_EQ(Ln_msg::text(), "Clear all statistics?");
    Answer(false);
    EXPECT_EQ(Prop("TextCount15_2_0", "text"), "2") << "No keeps the counts";
    Press("BtnReset");
    Answer(true);
    EXPECT_EQ(Prop("TextCount15_2_0", "text"), "0");
    EXPECT_EQ(Prop("TextCount25_0_1", "text"), "0");
    // The streak is cleared along with the counts, or the page would report losses that its table
    // no longer shows.
    EXPECT_EQ(Prop("TextStreak", "text"), "No streak yet");

    Press("BtnBack");
    EXPECT_EQ(Scene(), "OnePlayer");
}

}  // namespace
}  // namespace qel::test
