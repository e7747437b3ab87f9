// The menus' choices survive a real restart: two runs of `qel --headless --script` on the
// same preference file, HOME and XDG_DATA_HOME in a private folder.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {


class MenuRestart : public ::testing::Test {
protected:
    qel::test::ProgramRun run_{QEL_BINARY, "menu-restart"};
};

TEST_F(MenuRestart, SettingsAndOnePlayerChoicesAreThereInTheNextRun) {
    // First run: look 3, theme 3, sound on, Russian; then 25 x 25 against a computer playing O.
    const std::string firstRun = R"(frames 3
expect-scene StartMenu
press BtnOption
frames 3
expect-scene Menu01
press BtnUType3
press BtnUTema3
press BtnAudMt
press DropdownLang
frames 1
tap 540 1660
frames 2
expect TextBack text Назад
press BtnContGame
frames 3
expect-scene StartMenu
expect TextOnePlaer text Один игрок
press BtnOnePlaer
frames 3
press BtnBoard25
press BtnAI2
press BtnMainMenu
frames 3
expect-scene StartMenu
quit
)";
    ASSERT_EQ(run_.Run("first", firstRun), 0) << run_.output();
    const nlohmann::json stored = run_.StoredOptions();
    ASSERT_TRUE(stored.is_object()) << stored.dump();

    // Second run: the choices are back; the language comes from the system again.
    const std::string secondRun = R"(frames 3
expect TextOnePlaer text One player
press BtnOption
frames 3
expect BtnUType3 interactable false
expect BtnUType1 interactable true
expect BtnUTema3 interactable false
expect BtnAudMt sprite Btn_AudioMute_true
expect TextBack text Back
press BtnContGame
frames 3
press BtnOnePlaer
frames 3
expect BtnBoard25 interactable false
expect BtnAI2 interactable false
expect BtnContGame active true
quit
)";
    ASSERT_EQ(run_.Run("second", secondRun), 0) << run_.output();
}

// The strength and a won game's count are there after a restart; a reset confirmed with
// Yes is there too.
TEST_F(MenuRestart, StrengthAndStatisticsAreThereInTheNextRun) {
    // A saved one-player game with four X stones in row 5, the person (X) to move.
    const auto store = run_.home() / "data" / "qel";
    std::filesystem::create_directories(store);
    std::ofstream(store / "prefs.json") << R"({"GameList": "1,3,3,4,5,X, 2,4,4,4,5,O, 3,5,5,4,5,X, 4,6,6,4,5,O, ",
        "isUseAI": 1, "isAI_X": 0, "BoardSize": 225, "isUseAI_1": 1, "isAI_X_1": 0, "BoardSize_1": 225})";

    const std::string firstRun = R"(frames 3
press BtnOnePlaer
frames 3
press BtnStrengthHard
press BtnContGame
frames 3
expect-scene Game01
press BtnDomino3
press Cell82
press BtnOk
frames 3
expect TxtBanner text You win
quit
)";
    ASSERT_EQ(run_.Run("first", firstRun), 0) << run_.output();

    // 1080 x 1920: the box's Yes is at x 288 … 489.6, its row at y 1056 … 1152.
    const std::string secondRun = R"(frames 3
press BtnOnePlaer
frames 3
expect BtnStrengthHard interactable false
expect BtnStrengthNormal interactable true
press BtnStats
frames 3
expect-scene Stats
expect TextCount15_2_0 text 1
expect TextCount15_1_0 text 0
expect TextStreak text Wins in a row: 1
press BtnReset
frames 2
tap 389 1104
frames 2
expect TextCount15_2_0 text 0
quit
)";
    ASSERT_EQ(run_.Run("second", secondRun), 0) << run_.output();
    const std::string thirdRun = R"(frames 3
press BtnOnePlaer
frames 3
press BtnStats
frames 3
expect TextCount15_2_0 text 0
expect TextStreak text No streak yet
quit
)";
    ASSERT_EQ(run_.Run("third", thirdRun), 0) << run_.output();
}

}  // namespace
