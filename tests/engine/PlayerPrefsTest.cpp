// The preference store: types, persistence, atomic saving under a killed writer, and a
// damaged file that is kept aside while the store goes on empty.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::SetPath(file); }
    void TearDown() override { PlayerPrefs::Reset(); }
    std::string Read() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& text) const { std::ofstream(file) << text; }
    TempDir dir;
    std::filesystem::path file = dir.path / "prefs" / "prefs.json";
};
}  // namespace

TEST_F(PlayerPrefsTest, ValuesOfEachTypeSurviveASaveAndAReload) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    PlayerPrefs::SetInt("size", 25);
    PlayerPrefs::SetFloat("volume", 0.75f);
    PlayerPrefs::SetString("name", "Grüße, Привет");
    PlayerPrefs::Save();
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Grüße, Привет");
    EXPECT_TRUE(PlayerPrefs::HasKey("size"));
    EXPECT_FALSE(PlayerPrefs::HasKey("other"));
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1) << "a value of another type reads as the default";
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Reset();
    EXPECT_FALSE(PlayerPrefs::HasKey("size"));
}

TEST_F(PlayerPrefsTest, NothingIsWrittenUntilSave) {
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    PlayerPrefs::Save();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(PlayerPrefsTest, TheApplicationSavesAtExit) {
    {
        TestDriver driver(64, 64);
        PlayerPrefs::SetString("k", "v");
    }
    PlayerPrefs::Reset();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
}

TEST_F(PlayerPrefsTest, DamagedFileThrowsOnceIsKeptAsideAndTheStoreGoesOnEmpty) {
    std::filesystem::create_directories(file.parent_path());
    for (const std::string damaged : {"{\"size\": 25,", "[1, 2, 3]", "\x01\x02 not json"}) {
        SCOPED_TRACE(damaged);
        PlayerPrefs::SetPath(file);
        Write(damaged);
        EXPECT_THROW(PlayerPrefs::GetInt("size"), PrefsError);
        EXPECT_EQ(PlayerPrefs::GetInt("size", 15), 15) << "after the error the store works, empty";
        EXPECT_FALSE(std::filesystem::exists(file));
        int kept = 0;
        for (auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
            std::ifstream in(entry.path());
            std::string content((std::istreambuf_iterator<char>(in)), {});
            if (content == damaged) ++kept;
        }
        EXPECT_EQ(kept, 1) << "the player's file is kept, unchanged, under another name";
        PlayerPrefs::SetInt("size", 25);
        PlayerPrefs::Save();
        PlayerPrefs::Reset();
        EXPECT_EQ(PlayerPrefs::GetInt("size"), 25);
        std::filesystem::remove(file);
    }
}

// A writer killed at random points of many saves leaves the old or the new file, whole.
TEST_F(PlayerPrefsTest, KilledWriterLeavesTheOldOrTheNewFile) {
    std::string big(20000, 'x');
    PlayerPrefs::SetString("payload", big);
    PlayerPrefs::SetInt("generation", 0);
    PlayerPrefs::Save();
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int g = 1;; ++g) {
                PlayerPrefs::SetInt("generation", g);
                PlayerPrefs::SetString("payload", std::string(20000 + g % 7, static_cast<char>('a' + g % 26)));
                PlayerPrefs::Save();
            }
        }
        usleep(static_cast<useconds_t>(200 + (round * 997) % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        PlayerPrefs::Reset();
        ASSERT_NO_THROW(PlayerPrefs::GetInt("generation")) << "round " << round << ": " << Read().substr(0, 80);
        EXPECT_GE(PlayerPrefs::GetString("payload").size(), 20000u);
    }
}

// Without a user data folder the settings fall back to the working folder, and the log
// says so instead of writing there silently.
TEST_F(PlayerPrefsTest, WithoutAUserDataFolderTheLogSaysWhereTheSettingsGo) {
    const std::filesystem::path blocker = dir.path / "not-a-folder";
    std::ofstream(blocker) << "x";
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    std::vector<std::string> lines;
    SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    PlayerPrefs::SetPath({});
    const auto path = PlayerPrefs::Path();
    SetLogSink({});
    if (oldData) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, std::filesystem::absolute("prefs.json"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
}
