// The one-player menu: board and opponent choices, the continue rule, its stored copy,
// and the game it starts.
#include "MenuTestSupport.h"

#include "game/QELUIDominos.h"
#include "rules/QELCells.h"

namespace qel::test {
namespace {

// Checks the one-player menu through its buttons, the Ln_GlMbr statics behind them and the stored
// preferences. A chosen option shows as a button that cannot be pressed, while its alternatives
// can. Continue is visible while board and opponent match what the menu loaded. Each test goes in
// through Enter, and stored values must be written before that call, because the menu reads its
// copy on opening.
class OnePlayerMenu : public MenuTest {
protected:
    // Through the start menu, as a run does.
    void Enter() {
        Load("StartMenu");
        Press("BtnOnePlaer");
        ASSERT_EQ(Scene(), "OnePlayer");
    }
};

TEST_F(OnePlayerMenu, LabelsAndTheLoadedChoicesShowAsChosen) {
    Enter();
    EXPECT_EQ(Prop("TextBoardSize", "text"), "Board size:");
    EXPECT_EQ(Prop("TextPlayFor", "text"), "Play with:");
    EXPECT_EQ(Prop("TextNewGame", "text"), "New game");
    EXPECT_EQ(Prop("TextContGame", "text"), "Continue");
    EXPECT_EQ(Prop("TextMainMenu", "text"), "Main menu");
    // Fresh installation: 15 x 15 against a computer that plays X.
    EXPECT_FALSE(Interactable("BtnBoard15"));
    EXPECT_TRUE(Interactable("BtnBoard25"));
    EXPECT_FALSE(Interactable("BtnAI1"));
    EXPECT_TRUE(Interactable("BtnAI2"));
    EXPECT_TRUE(Interactable("BtnAIH"));
    // The chosen option has a face of its own.
    EXPECT_EQ(Prop("BtnBoard15", "sprite"), "Btn_Board15_Sel");
    EXPECT_EQ(Prop("BtnBoard25", "sprite"), "Btn_Board25");
    EXPECT_EQ(Prop("BtnAI1", "sprite"), "Btn_AI_X_Sel");
}

TEST_F(OnePlayerMenu, SwitchingTheBoardAwayAndBackShowsContinueAgain) {
    Enter();
    EXPECT_TRUE(Active("BtnContGame"));
    Press("BtnBoard25");
    // BoardSize counts cells, not the side: 25 x 25 = 625 and 15 x 15 = 225.
    EXPECT_EQ(Ln_GlMbr::BoardSize, 625);
    EXPECT_FALSE(Interactable("BtnBoard25"));
    EXPECT_TRUE(Interactable("BtnBoard15"));
    // 625 differs from the 225 that was loaded, so there is no matching game to continue.
    EXPECT_FALSE(Active("BtnContGame"));
    Press("BtnBoard15");
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_TRUE(Active("BtnContGame"));
}

TEST_F(OnePlayerMenu, TwoPeopleKeepTheComputersSideAndHideContinueUntilItIsBack) {
    Enter();
    Press("BtnAIH");
    EXPECT_FALSE(Ln_GlMbr::isUseAI);
    // The side survives while the computer is switched off, so choosing BtnAI1 again restores
    // exactly the loaded choices and Continue with them.
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_TRUE(Interactable("BtnAI1"));
    EXPECT_TRUE(Interactable("BtnAI2"));
    EXPECT_FALSE(Interactable("BtnAIH"));
    EXPECT_FALSE(Active("BtnContGame"));
    Press("BtnAI1");
    EXPECT_TRUE(Active("BtnContGame"));
    Press("BtnAI2");
    EXPECT_FALSE(Ln_GlMbr::isAI_X);
    EXPECT_TRUE(Interactable("BtnAI1"));
    EXPECT_FALSE(Interactable("BtnAI2"));
    EXPECT_FALSE(Active("BtnContGame"));
}

TEST_F(OnePlayerMenu, LeavingWritesTheGeneralKeysAndTheOnePlayerCopy) {
    Enter();
    Press("BtnBoard25");
    Press("BtnAI2");
    Press("BtnMainMenu");
    ASSERT_EQ(Scene(), "StartMenu");
    // The empty suffix reads the general keys, "_1" the one-player copy. The defaults 0 and 7
    // differ from the expected values, so a key that was not written fails the test.
    for (const char* suffix : {"", "_1"}) {
        const std::string s = suffix;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("BoardSize" + s, 0), 625) << s;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("isAI_X" + s, 7), 0) << s;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("isUseAI" + s, 7), 1) << s;
    }
}

TEST_F(OnePlayerMenu, TheMenuReadsItsOwnCopyEachTime) {
    // Just the "_1" keys are written, so a 25-wide board can come from nowhere but the menu's own
    // copy.
    engine::PlayerPrefs::SetInt("BoardSize_1", 625);
    engine::PlayerPrefs::SetInt("isUseAI_1", 0);
    Enter();
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 25);
    EXPECT_FALSE(Interactable("BtnBoard25"));
    EXPECT_FALSE(Interactable("BtnAIH"));
}

TEST_F(OnePlayerMenu, BigBoardAgainstAComputerPlayingOStartsAGameThePersonOpens) {
    Enter();
    Press("BtnBoard25");
    Press("BtnAI2");
    Press("BtnNewGame");
    ASSERT_EQ(Scene(), "Game01");
    // Gives the game time to start, and a computer that wrongly took the first turn time to show
    // it.
    driver().RunFrames(3);
    EXPECT_TRUE(LnGameMainState::isNewGame);
    ASSERT_NE(Ln_Ai::curCells, nullptr);
    EXPECT_EQ(Ln_Ai::curCells->SizeRow(), 25);
    EXPECT_EQ(QELUIDominos::LastNum, 0);   // the computer has not moved
    EXPECT_FALSE(LnGameMainState::isAIStep);
    // Cells count from 0, so the last of 625 is 24 * 25 + 24 = 624.
    EXPECT_TRUE(Active("Cell624"));
    EXPECT_TRUE(Active("BtnDomino1"));
}

TEST_F(OnePlayerMenu, ContinueWithoutASavedGameStartsANewOne) {
    Enter();
    // Continue is visible here because the fresh choices match the loaded ones, although no game
    // is stored.
    Press("BtnContGame");
    ASSERT_EQ(Scene(), "Game01");
    driver().RunFrames(3);
    EXPECT_FALSE(Ln_GlMbr::isUseNet);
    EXPECT_EQ(Ln_Ai::curCells->SizeRow(), 15);
    // The computer plays X and opens the new game.
    EXPECT_EQ(QELUIDominos::LastNum, 1);
}

}  // namespace
}  // namespace qel::test
