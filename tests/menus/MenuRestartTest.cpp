// The menus' choices survive a real restart: two runs of `qel --headless --script` on the
// same preference file, HOME and XDG_DATA_HOME in a private folder.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class MenuRestart : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        home_ = fs::temp_directory_path() / ("qel-menu-restart-" + std::to_string(seed()));
        fs::create_directories(home_ / "data");
    }
    void TearDown() override { fs::remove_all(home_); }

    int RunQel(const std::string& name, const std::string& script) {
        const fs::path file = home_ / (name + ".qel");
        std::ofstream(file) << script;
        const fs::path log = home_ / (name + ".log");
        const std::string command = "env -u LANG HOME='" + home_.string() + "' XDG_DATA_HOME='" +
                                    (home_ / "data").string() +
                                    "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true '" +
                                    QEL_BINARY + "' --headless --size 1080x1920 --script '" + file.string() + "' > '" +
                                    log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        output_ = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    nlohmann::json StoredOptions() {
        for (const auto& entry : fs::recursive_directory_iterator(home_ / "data"))
            if (entry.path().filename() == "prefs.json") return nlohmann::json::parse(std::ifstream(entry.path()));
        return nullptr;
    }

    fs::path home_;
    std::string output_;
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
    ASSERT_EQ(RunQel("first", firstRun), 0) << output_;
    const nlohmann::json stored = StoredOptions();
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
    ASSERT_EQ(RunQel("second", secondRun), 0) << output_;
}

}  // namespace
