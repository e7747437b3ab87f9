// The whole two-player road in the real program, as a player would take it: the start
// menu, the LAN menu, a game started from it, Back, and a second run of the program on
// the same preference file. Each run is a separate `qel --headless --script` process with
// HOME and XDG_DATA_HOME in a private folder.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class TwoPlayerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this program in parallel.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home_ = fs::temp_directory_path() / (std::string("qel-match-e2e-") + info->name());
        fs::remove_all(home_);
        fs::create_directories(home_ / "data");
    }
    void TearDown() override { fs::remove_all(home_); }

    // Runs one script; returns the exit status and keeps the output for failure messages.
    int RunQel(const std::string& name, const std::string& script) {
        const fs::path file = home_ / (name + ".qel");
        std::ofstream(file) << script;
        const fs::path log = home_ / (name + ".log");
        const std::string command = "env HOME='" + home_.string() + "' XDG_DATA_HOME='" + (home_ / "data").string() +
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

TEST_F(TwoPlayerEndToEnd, ChoicesLeadToAGameWithoutMovesAndSurviveARestart) {
    const std::string firstRun = R"(frames 3
expect-scene StartMenu
press BtnNetPlaer
frames 3
expect-scene NetPlayer
press BtnBoard25
press BtnMatchTime005
press BtnO
expect BtnBoard25 interactable false
expect BtnMatchTime005 interactable false
expect BtnO interactable false
press BtnNewGame
frames 5
expect-scene Game01
# A 25 x 25 board: its last cell is number 624.
expect Cell624 active true
# No connection, so no move: no orientation buttons, no undo, no turn indicator.
expect BtnDomino1 active false
expect BtnDomino2 active false
expect BtnDomino3 active false
expect BtnDomino4 active false
expect BtnUnDo active false
expect BtnXorO active false
frames 30
expect BtnDomino1 active false
press BtnBack
frames 3
expect-scene NetPlayer
expect BtnBoard25 interactable false
expect BtnBoard15 interactable true
expect BtnMatchTime005 interactable false
expect BtnO interactable false
expect BtnX_O interactable true
quit
)";
    ASSERT_EQ(RunQel("first", firstRun), 0) << output_;

    const auto stored = StoredOptions();
    ASSERT_TRUE(stored.is_object()) << "no preference file was written";
    EXPECT_EQ(stored.value("BoardSize", -1), 625) << stored.dump();
    EXPECT_EQ(stored.value("matchTime", -1), 300) << stored.dump();
    EXPECT_EQ(stored.value("isUsematchTime", -1), 1) << stored.dump();
    EXPECT_EQ(stored.value("isAI_X", -1), 1) << stored.dump();   // this player plays O
    EXPECT_EQ(stored.value("isAuto_X_O", -1), 0) << stored.dump();  // no alternation

    const std::string secondRun = R"(frames 3
expect-scene StartMenu
press BtnNetPlaer
frames 3
expect-scene NetPlayer
expect BtnBoard25 interactable false
expect BtnBoard15 interactable true
expect BtnMatchTime005 interactable false
expect BtnMatchTime045 interactable true
expect BtnO interactable false
expect BtnX interactable true
expect BtnX_O interactable true
quit
)";
    EXPECT_EQ(RunQel("second", secondRun), 0) << output_;
}

TEST_F(TwoPlayerEndToEnd, TheOnlineMenuLeadsToTheGameAndBack) {
    const std::string script = R"(frames 3
press BtnInternetPlaer
frames 3
expect-scene MatchPlayer
expect FieldMatchName active true
expect CanvasMatchsList active false
press BtnBoard15
press BtnX
press BtnNewGame
frames 5
expect-scene Game01
expect Cell224 active true
expect BtnDomino1 active false
expect BtnUnDo active false
press BtnBack
frames 3
expect-scene MatchPlayer
expect BtnBoard15 interactable false
expect BtnX interactable false
press BtnMainMenu
frames 3
expect-scene StartMenu
quit
)";
    EXPECT_EQ(RunQel("online", script), 0) << output_;
    const auto stored = StoredOptions();
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("BoardSize", -1), 225);
    EXPECT_EQ(stored.value("isAI_X", -1), 0);   // this player plays X
}

}  // namespace
