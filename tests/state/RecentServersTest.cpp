// The recent servers on a real preference file: newest first, once each, five at most,
// kept across a restart, and a damaged stored list read as far as it is sound.
#include "engine/PlayerPrefs.h"
#include "state/RecentServers.h"
#include "tests/state/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

namespace Prefs = engine::PlayerPrefs;
using List = std::vector<std::string>;

class RecentServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::SetPath(dir / "prefs.json");
        Prefs::Reset();
    }
    void TearDown() override { Prefs::Reset(); }
    test::TempDir dir;
};

TEST_F(RecentServersTest, NewestFirstOnceEachFiveAtMostAndKeptAcrossARestart) {
    EXPECT_EQ(RecentServers::List(), List{});
    for (const char* s : {"a:1", "b:2", "wss://c.example", "a:1", "d:4", "e:5", "f:6"}) RecentServers::Remember(s);
    const List expected{"f:6", "e:5", "d:4", "a:1", "wss://c.example"};
    EXPECT_EQ(RecentServers::List(), expected);
    Prefs::Reset();   // as if the program started again: read from the file
    EXPECT_EQ(RecentServers::List(), expected);
}

TEST_F(RecentServersTest, ADamagedStoredListIsReadAsFarAsItIsSound) {
    struct Case {
        std::string stored;
        List read;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"\n\n\n", {}},
        {"a:1\r\nb:2\r\n", {"a:1", "b:2"}},
        {"a:1\na:1\nb:2\na:1\n", {"a:1", "b:2"}},
        {std::string(2000, 'x') + "\nb:2\n", {"b:2"}},
        {"1\n2\n3\n4\n5\n6\n7\n", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        Prefs::SetString(RecentServers::kKey, c.stored);
        EXPECT_EQ(RecentServers::List(), c.read) << c.stored.substr(0, 40);
    }
    // Remembering over a damaged list leaves a sound one.
    Prefs::SetString(RecentServers::kKey, "a:1\na:1\n\n" + std::string(2000, 'x'));
    RecentServers::Remember("b:2");
    EXPECT_EQ(Prefs::GetString(RecentServers::kKey), "b:2\na:1\n");
}

TEST_F(RecentServersTest, NothingThatCouldBreakTheListIsRemembered) {
    RecentServers::Remember("");
    RecentServers::Remember("a:1\nb:2");
    EXPECT_EQ(RecentServers::List(), List{});
}

}  // namespace
}  // namespace qel
