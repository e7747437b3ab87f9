// The keyboard alone, through the real program: focus and Enter in the menus, the keys of
// every scene, the message box, and a whole game on the board played by keys.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qel {
namespace {

class Keyboard : public ::testing::Test {
protected:
    test::ProgramRun run_{QEL_BINARY, "keyboard"};
    int Run(const std::string& name, const std::string& script) { return run_.Run(name, script); }
};

constexpr const char* kToOnePlayer = "frames 3\npress BtnOnePlaer\nframes 3\nexpect-scene OnePlayer\n";
// The computer opens near the centre (not always on the same cell): the first move of a
// test goes to a cell well away from it.
const std::string kAwayFromTheCentre = "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n";
constexpr const char* kToBoard = "frames 3\npress BtnOnePlaer\nframes 3\npress BtnBoard15\nkey ctrl+n\nframes 5\nexpect-scene Game01\n";

TEST_F(Keyboard, TabAndEnterPressTheFocusedButtonAndEscapeGoesBack) {
    // The logo is passed over: the first Tab goes to One player.
    EXPECT_EQ(Run("menus", "frames 3\nkey Tab\nkey Return\nframes 3\nexpect-scene OnePlayer\n"
                           "key Escape\nframes 3\nexpect-scene StartMenu\n"
                           "key shift+Tab\nkey Up\nkey Return\nframes 3\nexpect-scene Help01\n"
                           "key Escape\nframes 3\nexpect-scene StartMenu\nquit\n"),
              0)
        << run_.output();
}

struct SceneBack {
    const char* press;    // from the start menu
    const char* scene;
};

class EscapeIsBack : public Keyboard, public ::testing::WithParamInterface<SceneBack> {};

TEST_P(EscapeIsBack, InEveryMenu) {
    const SceneBack& c = GetParam();
    const std::string script = std::string("frames 3\npress ") + c.press + "\nframes 3\nexpect-scene " + c.scene +
                               "\nkey Escape\nframes 3\nexpect-scene StartMenu\nquit\n";
    EXPECT_EQ(Run(c.scene, script), 0) << run_.output();
}

INSTANTIATE_TEST_SUITE_P(Scenes, EscapeIsBack,
                         ::testing::Values(SceneBack{"BtnOnePlaer", "OnePlayer"}, SceneBack{"BtnHelp", "Help01"},
                                           SceneBack{"BtnOption", "Menu01"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// Back from a screen, the focus is on the button that opened it, however the screen was
// opened and however deep the way went.
struct WayBack {
    const char* name;
    const char* script;   // from the start menu to the screen before the last Escape
    const char* scene;    // where the last Escape leads
    const char* opener;   // the focused button there
};

class FocusComesBack : public Keyboard, public ::testing::WithParamInterface<WayBack> {};

TEST_P(FocusComesBack, ToTheOpener) {
    const WayBack& c = GetParam();
    const std::string script = std::string("frames 3\n") + c.script + "frames 3\nkey Escape\nframes 3\nexpect-scene " +
                               c.scene + "\nexpect " + c.opener + " focus true\nquit\n";
    EXPECT_EQ(Run(c.name, script), 0) << run_.output();
}

INSTANTIATE_TEST_SUITE_P(
    Menus, FocusComesBack,
    ::testing::Values(
        WayBack{"OnePlayerByKeys", "key Tab\nkey Return\nframes 3\nexpect-scene OnePlayer\n", "StartMenu", "BtnOnePlaer"},
        WayBack{"OnePlayer", "press BtnOnePlaer\n", "StartMenu", "BtnOnePlaer"},
        WayBack{"Lan", "press BtnNetPlaer\n", "StartMenu", "BtnNetPlaer"},
        WayBack{"Online", "press BtnInternetPlaer\n", "StartMenu", "BtnInternetPlaer"},
        WayBack{"Settings", "press BtnOption\n", "StartMenu", "BtnOption"},
        WayBack{"Help", "press BtnHelp\n", "StartMenu", "BtnHelp"},
        WayBack{"Stats", "press BtnOnePlaer\nframes 3\npress BtnStats\nframes 3\nexpect-scene Stats\n", "OnePlayer",
                "BtnStats"},
        WayBack{"Board", "press BtnOnePlaer\nframes 3\npress BtnNewGame\nframes 5\nexpect-scene Game01\n", "OnePlayer",
                "BtnNewGame"},
        // Help's button leads home, to the start menu: the focus is on the button that set out
        // from there.
        WayBack{"HelpFromSettings", "press BtnOption\nframes 3\npress BtnHelp\nframes 3\nexpect-scene Help01\n",
                "StartMenu", "BtnOption"},
        // Two screens deep and back twice: the first screen's opener.
        WayBack{"OnePlayerAfterStats",
                "press BtnOnePlaer\nframes 3\npress BtnStats\nframes 3\nkey Escape\nframes 3\nexpect-scene OnePlayer\n"
                "expect BtnStats focus true\n",
                "StartMenu", "BtnOnePlaer"},
        // Back after a way out and in again: the last opener counts.
        WayBack{"LanAfterHelp",
                "press BtnHelp\nframes 3\nkey Escape\nframes 3\npress BtnNetPlaer\nframes 3\nexpect-scene NetPlayer\n",
                "StartMenu", "BtnNetPlaer"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pointer press hides the ring again: the focus waits on the opener for the next key.
TEST_F(Keyboard, BackByAPointerShowsNoRing) {
    EXPECT_EQ(Run("back-by-tap", "frames 3\npress BtnNetPlaer\nframes 3\npress BtnMainMenu\nframes 3\n"
                                 "expect-scene StartMenu\nexpect BtnNetPlaer focus false\nquit\n"),
              0)
        << run_.output();
}

TEST_F(Keyboard, CtrlNStartsAGameAndCtrlZTakesTheMoveBack) {
    const std::string script = std::string(kToBoard) + kAwayFromTheCentre +
                               "key 2\nkey Return\nframes 2\nexpect BtnOk active true\n"
                               "key Backspace\nframes 2\nexpect BtnOk active false\n"
                               "key r\nkey Return\nframes 2\nkey Return\nframes 30\nexpect TxtScore text 3\n"
                               "key ctrl+z\nframes 3\nexpect TxtScore text 1\n"
                               "key plus\nkey plus\nkey minus\nkey 0\nkey Escape\nframes 5\nexpect-scene OnePlayer\nquit\n";
    EXPECT_EQ(Run("board", script), 0) << run_.output();
}

TEST_F(Keyboard, CtrlNDuringAGameLeavesTheBoardSavedAndStartsANewOne) {
    const std::string script = std::string(kToBoard) + kAwayFromTheCentre + "key 2\nkey Return\nframes 2\nkey Return\nframes 30\n"
                                                       "expect TxtScore text 3\nkey ctrl+n\nframes 10\nexpect-scene Game01\nexpect TxtScore text 1\nquit\n";
    EXPECT_EQ(Run("new-game", script), 0) << run_.output();
}

TEST_F(Keyboard, AWholeGameByKeysAlone) {
    // Lay a domino, step the cursor on, and again, until the game is over; the computer
    // answers every move. Cells already taken only make Enter show nothing there.
    std::string script = kToBoard;
    for (int move = 0; move < 120; ++move) {
        script += "key Return\nkey Return\nframes 12\n";
        script += move % 7 == 6 ? "key Down\nkey Down\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n" : "key Right\nkey Right\n";
        if (move % 3 == 0) script += "key r\n";
    }
    script += "frames 30\nexpect BtnNewGame active true\nkey ctrl+n\nframes 5\nexpect-scene Game01\nexpect BtnNewGame active false\nquit\n";
    EXPECT_EQ(Run("whole-game", script), 0) << run_.output();
}

TEST_F(Keyboard, EscapeClosesTheMessageBoxBeforeAnythingElse) {
    // A damaged option file opens a box at the start; while it is open the menu's focus waits.
    std::filesystem::create_directories(run_.home() / "data" / "qel");
    std::ofstream(run_.home() / "data" / "qel" / "prefs.json") << "{ broken";
    EXPECT_EQ(Run("box", "frames 3\nkey Tab\nkey Tab\nkey Return\nframes 3\nexpect-scene StartMenu\n"
                         "key Escape\nframes 2\nexpect-scene StartMenu\n"
                         "key Tab\nkey Return\nframes 3\nexpect-scene OnePlayer\nquit\n"),
              0)
        << run_.output();
}

TEST_F(Keyboard, CtrlQQuitsAndSavesTheGame) {
    const std::string script = std::string(kToBoard) + kAwayFromTheCentre + "key Return\nframes 2\nkey Return\nframes 30\n"
                                                       "key ctrl+q\nexpect-scene NoSuchScene\n";
    ASSERT_EQ(Run("quit", script), 0) << "nothing runs after Ctrl+Q\n" << run_.output();
    const auto stored = run_.StoredOptions();
    ASSERT_TRUE(stored.is_object());
    // The saved game came back: Continue is offered in the one-player menu.
    EXPECT_EQ(Run("after-quit", std::string(kToOnePlayer) + "expect BtnContGame interactable true\nquit\n"), 0) << run_.output();
}

TEST_F(Keyboard, TabOnTheBoardReachesItsButtonsAndEnterPressesThem) {
    // The first Tab shows the ring on the first button of the top row (Back).
    EXPECT_EQ(Run("board-tab", std::string(kToBoard) + "key Tab\nkey Return\nframes 5\nexpect-scene OnePlayer\nquit\n"), 0)
        << run_.output();
}

TEST_F(Keyboard, TheLastHelpPageTellsTheKeysInThePlayersLanguage) {
    std::string script = "frames 3\npress BtnHelp\nframes 3\nexpect TxtKeys active false\n";
    for (int page = 2; page <= 4; ++page) script += "press BtnUNext\nframes 1\nexpect TxtKeys active false\n";
    script += "press BtnUNext\nframes 2\nexpect TxtKeys active true\nexpect BtnUNext active false\nquit\n";
    EXPECT_EQ(Run("help-keys", script), 0) << run_.output();
}

TEST_F(Keyboard, AKeyNameThatIsNoKeyFailsTheScript) {
    EXPECT_EQ(Run("bad-key", "key ctrl+NoSuchKey\n"), 1);
    EXPECT_NE(run_.output().find("names no key"), std::string::npos) << run_.output();
}

}  // namespace
}  // namespace qel
