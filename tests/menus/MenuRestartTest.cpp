// The menus' choices survive a real restart: two runs of `qel --headless --script` on the
// same preference file, HOME and XDG_DATA_HOME in a private folder.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
