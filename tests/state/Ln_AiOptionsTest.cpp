// Saved options on a real preference file in a temporary folder.
#include "engine/PlayerPrefs.h"
#include "game/SharedStatics.h"
#include "state/Ln_Ai.h"
#include "tests/state/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace qel {
namespace {

namespace Prefs = engine::PlayerPrefs;

// Tests put values into the preference store or the shared statics, call the load and save
// functions of Ln_Ai, and check the other side. LoadOptions reads the store while isLoadApp is set
// and clears the flag when it succeeds, so a second real load needs Restart or the flag set by
// hand. Prefs::Reset drops what is held in memory, which makes the next access read the file
// again. The one-player and two-player choices have load and save functions and keys of their own
// beside the general ones.
class SavedOptions : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedStatics();
        // The path is set before the reset, so that the first access in the test reads this
        // fixture's file and not values left from another one.
        Prefs::SetPath(store());
        Prefs::Reset();
    }
    // The held values are dropped while dir still exists, since members are destroyed after
    // TearDown.
    void TearDown() override { Prefs::Reset(); }

    std::filesystem::path store() const { return dir / "prefs.json"; }

    // As if the program started again: the store is read from disk anew.
    void Restart() {
        // The path survives this reset; the statics must go too, or values left in memory could
        // pass for values read from disk.
        Prefs::Reset();
        ResetSharedStatics();
    }

    test::TempDir dir;
};

// A store that does not exist yet is a normal first start: the load succeeds, clears isLoadApp and
// leaves no message.
TEST_F(SavedOptions, EmptyStoreGivesTheFreshInstallationValues) {
    Ln_Ai::BgrFileStr = "/pictures/mine.png";   // the picture default is the value in memory
    Ln_Ai::LoadOptions();
    EXPECT_FALSE(LnGameMainState::isAudioPlay);   // sound starts off although the flag starts on
    EXPECT_TRUE(Ln_GlMbr::isUseAI);
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);
    EXPECT_TRUE(Ln_GlMbr::isUsematchTime);
    EXPECT_EQ(Ln_GlMbr::matchTime, 300);
    EXPECT_EQ(Ln_GlMbr::HostAdress, Ln_GlMbr::LoopbackHostName);
    EXPECT_EQ(Ln_Ai::UnitType, 1);
    EXPECT_EQ(Ln_Ai::CurTema, 1);
    EXPECT_EQ(Ln_Ai::BgrFileStr, "/pictures/mine.png");
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, 0.5f);
    EXPECT_TRUE(Ln_GlMbr::isAuto_X_O);
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_TRUE(Ln_msg::text().empty());
}

TEST_F(SavedOptions, StoredValuesAreTakenWithoutRangeChecks) {
    // Each value differs from what an empty store gives, so a key that was not read would show.
    Prefs::SetInt("isAudioPlay", 1);
    Prefs::SetInt("isUseAI", 0);
    Prefs::SetInt("isAI_X", 0);
    Prefs::SetInt("BoardSize", 625);
    Prefs::SetInt("isUsematchTime", 0);
    Prefs::SetInt("matchTime", 10);
    Prefs::SetString("HostAdress", "192.168.1.20");
    Prefs::SetInt("UnitType", 7);
    Prefs::SetInt("CurTema", 3);
    Prefs::SetString("BgrFileStr", "/pictures/sea.jpg");
    Prefs::SetFloat("AudioVol", 0.25f);
    Ln_Ai::LoadOptions();
    EXPECT_TRUE(LnGameMainState::isAudioPlay);
    EXPECT_FALSE(Ln_GlMbr::isUseAI);
    EXPECT_FALSE(Ln_GlMbr::isAI_X);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 625);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 25);
    EXPECT_FALSE(Ln_GlMbr::isUsematchTime);
    EXPECT_EQ(Ln_GlMbr::matchTime, 10);
    EXPECT_EQ(Ln_GlMbr::HostAdress, "192.168.1.20");
    EXPECT_EQ(Ln_Ai::UnitType, 7);
    EXPECT_EQ(Ln_Ai::CurTema, 3);
    EXPECT_EQ(Ln_Ai::BgrFileStr, "/pictures/sea.jpg");
    EXPECT_FLOAT_EQ(Ln_Ai::AudioVol, 0.25f);
}

TEST_F(SavedOptions, OnlyAStoredOneReadsAsTrue) {
    // The flag is compared with 1, not tested for being nonzero, so 2 and -1 read as false.
    const struct { int stored; bool on; } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) {
        Restart();
        Prefs::SetInt("isAudioPlay", c.stored);
        Ln_Ai::LoadOptions();
        EXPECT_EQ(LnGameMainState::isAudioPlay, c.on) << c.stored;
        // The fallback here is 1, so a false result proves that the stored value was used.
        EXPECT_EQ(Ln_Ai::GetBool("isAudioPlay", 1), c.on) << c.stored;
    }
}

TEST_F(SavedOptions, EveryBoardSizeButTheSmallOneIsTwentyFiveWide) {
    // Only 225 selects the side of 15. A stored 100 gives a side of 25, and the count is then 25 *
    // 25 = 625 rather than 100.
    const struct { int stored; int sideCells; } cases[] = {{225, 15}, {625, 25}, {100, 25}, {0, 25}};
    for (const auto& c : cases) {
        Restart();
        Prefs::SetInt("BoardSize", c.stored);
        Prefs::SetInt("BoardSize_1", c.stored);
        Ln_Ai::LoadOptions();
        // The cell count always matches the side, whatever count was stored.
        EXPECT_EQ(Ln_GlMbr::BoardSize, c.sideCells * c.sideCells) << c.stored;
        EXPECT_EQ(Ln_GlMbr::BoardSizeX, c.sideCells) << c.stored;
        // Cleared so that the side checked below must come from the one-player load and not from
        // the general one before it.
        Ln_GlMbr::BoardSizeX = 0;
        Ln_Ai::LoadOptionsOnePlayer();
        EXPECT_EQ(Ln_GlMbr::BoardSizeX, c.sideCells) << "one-player " << c.stored;
    }
}

TEST_F(SavedOptions, TwoPlayerModeKeepsItsSideAndBoard) {
    Prefs::SetInt("isAI_X", 0);
    Prefs::SetInt("BoardSize", 225);
    Prefs::SetInt("matchTime", 1500);
    // The mode has to be set before the load, which then passes over the stored side 0 and board
    // 225.
    Ln_GlMbr::isUseNet = true;
    Ln_Ai::LoadOptions();
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 625);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 25);
    EXPECT_EQ(Ln_GlMbr::matchTime, 1500);   // the keys after the skipped ones are still read
}

TEST_F(SavedOptions, OnlyTheFirstLoadOfARunReadsTheStore) {
    Ln_Ai::LoadOptions();
    // Changed after the first load has cleared isLoadApp: the second call must leave the statics
    // as they are.
    Prefs::SetInt("CurTema", 3);
    Prefs::SetInt("isAudioPlay", 1);
    Ln_Ai::LoadOptions();
    EXPECT_EQ(Ln_Ai::CurTema, 1);
    EXPECT_FALSE(LnGameMainState::isAudioPlay);
}

TEST_F(SavedOptions, SaveWritesEveryGeneralKeyAndReachesTheDisk) {
    LnGameMainState::isAudioPlay = true;
    Ln_GlMbr::isUseAI = false;
    Ln_GlMbr::isUseNet = true;
    Ln_GlMbr::isAI_X = false;
    Ln_GlMbr::isUsematchTime = false;
    Ln_GlMbr::matchTime = 0;
    Ln_GlMbr::BoardSize = 225;
    Ln_Ai::UnitType = 4;
    Ln_GlMbr::language = 3;
    Ln_Ai::CurTema = 2;
    // A name outside ASCII must come back from the file unchanged.
    Ln_Ai::BgrFileStr = "/pictures/Ölbild.png";
    Ln_Ai::AudioVol = 0.75f;
    Ln_GlMbr::HostAdress = "10.0.0.7";
    Ln_Ai::SaveOption();

    Prefs::Reset();   // read back what is on disk
    // The fallbacks -9 and \"?\" are values that were never saved, so a missing key cannot pass
    // for a stored one, not even where 0 was stored.
    EXPECT_EQ(Prefs::GetInt("isAudioPlay", -9), 1);
    EXPECT_EQ(Prefs::GetInt("isUseAI", -9), 0);
    EXPECT_EQ(Prefs::GetInt("isUseNet", -9), 1);
    EXPECT_EQ(Prefs::GetInt("isAI_X", -9), 0);
    EXPECT_EQ(Prefs::GetInt("isUsematchTime", -9), 0);
    EXPECT_EQ(Prefs::GetInt("matchTime", -9), 0);
    EXPECT_EQ(Prefs::GetInt("BoardSize", -9), 225);
    EXPECT_EQ(Prefs::GetInt("UnitType", -9), 4);
    EXPECT_EQ(Prefs::GetInt("Language", -9), 3);
    EXPECT_EQ(Prefs::GetInt("CurTema", -9), 2);
    EXPECT_EQ(Prefs::GetString("BgrFileStr", "?"), "/pictures/Ölbild.png");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AudioVol", -9), 0.75f);
    EXPECT_EQ(Prefs::GetString("HostAdress", "?"), "10.0.0.7");
    // The one-player copy is left to SaveOptionOnePlayer.
    EXPECT_FALSE(Prefs::HasKey("isUseAI_1"));
    EXPECT_FALSE(Prefs::HasKey("isAuto_X_O")) << "the two-player side choice has keys of its own";
}

TEST_F(SavedOptions, TwoPlayerSideChoiceHasItsOwnKeysAndSurvivesARestart) {
    Ln_GlMbr::isAuto_X_O = false;
    Ln_GlMbr::isAI_X = true;   // this player plays O
    Ln_Ai::SaveOptionTwoPlayer();
    // The same static now holds the opposite side for the one-player saves. If both modes shared a
    // key, the two-player choice of true would be lost here.
    Ln_GlMbr::isAI_X = false;   // a one-player game against a computer playing O
    Ln_Ai::SaveOption();
    Ln_Ai::SaveOptionOnePlayer();

    Restart();
    Ln_Ai::LoadOptions();
    EXPECT_TRUE(Ln_GlMbr::isAuto_X_O) << "one-player play starts with the sides alternating";
    EXPECT_FALSE(Ln_GlMbr::isAI_X);
    // The general load gave alternating sides and false; this call must replace both with the
    // two-player choice.
    Ln_Ai::LoadOptionsTwoPlayer();
    EXPECT_FALSE(Ln_GlMbr::isAuto_X_O);
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
}

TEST_F(SavedOptions, AnOldAlternationKeyBecomesTheTwoPlayerChoiceOnce) {
    struct Case {
        int old;
        bool isAuto;
    };
    for (auto [old, isAuto] : {Case{0, false}, Case{1, true}}) {
        Restart();
        // Without this, the new keys written in the first round would still be there in the
        // second, and the old key would not be what decides.
        Prefs::DeleteAll();
        Prefs::SetInt("isAuto_X_O", old);
        Prefs::SetInt("isAI_X", 0);
        Prefs::Save();
        // The old key is saved and read back from disk, as a program starting on an existing store
        // would find it.
        Restart();
        Ln_Ai::LoadOptions();
        // Even an old value of 0 does not reach the general load: one-player play starts with
        // alternating sides.
        EXPECT_TRUE(Ln_GlMbr::isAuto_X_O) << old;
        Ln_Ai::SaveOption();
        Restart();
        // Saving has removed the old key from the file, so the conversion cannot happen again and
        // override a later choice. The value itself lives on in the two-player load below: 0 gives
        // false, 1 gives true.
        EXPECT_FALSE(Prefs::HasKey("isAuto_X_O")) << old;
        Ln_Ai::LoadOptions();
        Ln_Ai::LoadOptionsTwoPlayer();
        EXPECT_EQ(Ln_GlMbr::isAuto_X_O, isAuto) << old;
        EXPECT_FALSE(Ln_GlMbr::isAI_X) << "the side in use before stays the two-player side";
    }
}

TEST_F(SavedOptions, LanguageAndNetModeAreWrittenButNeverRead) {
    Prefs::SetInt("Language", 4);
    Prefs::SetInt("isUseNet", 1);
    Ln_Ai::LoadOptions();
    // The language keeps the value that ResetSharedStatics gave it, though 4 is stored.
    EXPECT_EQ(Ln_GlMbr::language, -1);
    EXPECT_FALSE(Ln_GlMbr::isUseNet);
}

TEST_F(SavedOptions, OnePlayerCopyHasItsOwnKeysAndIsReadOnEveryCall) {
    // Called without LoadOptions before it: the one-player load does not depend on the general one
    // and has the same defaults for these keys.
    Ln_Ai::LoadOptionsOnePlayer();
    EXPECT_TRUE(Ln_GlMbr::isUseAI);
    EXPECT_TRUE(Ln_GlMbr::isAI_X);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_EQ(Ln_GlMbr::BoardSizeX, 15);

    Ln_GlMbr::isUseAI = false;
    Ln_GlMbr::isAI_X = false;
    Ln_GlMbr::BoardSize = 625;
    Ln_Ai::SaveOption();
    Ln_Ai::SaveOptionOnePlayer();
    for (const char* key : {"isUseAI", "isAI_X"}) {
        EXPECT_EQ(Prefs::GetInt(key, -9), 0) << key;
        // The plain key comes from SaveOption and the one ending in _1 from SaveOptionOnePlayer,
        // so both calls above are needed.
        EXPECT_EQ(Prefs::GetInt(std::string(key) + "_1", -9), 0) << key;
    }
    EXPECT_EQ(Prefs::GetInt("BoardSize", -9), 625);
    EXPECT_EQ(Prefs::GetInt("BoardSize_1", -9), 625);

    Prefs::SetInt("BoardSize_1", 225);   // not gated: a second call reads again
    Ln_Ai::LoadOptionsOnePlayer();
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_FALSE(Ln_GlMbr::isUseAI);
}

TEST_F(SavedOptions, SetBoolWritesOneOrZero) {
    Ln_Ai::SetBool("flag", true);
    EXPECT_EQ(Prefs::GetInt("flag", -9), 1);
    Ln_Ai::SetBool("flag", false);
    EXPECT_EQ(Prefs::GetInt("flag", -9), 0);
    // For an absent key the integer fallback decides, by the same rule as a stored value.
    EXPECT_FALSE(Ln_Ai::GetBool("absent", 0));
    EXPECT_TRUE(Ln_Ai::GetBool("absent", 1));
}

TEST_F(SavedOptions, DamagedStoreIsReportedKeptAndReplacedByDefaults) {
    const std::string damaged = "{\"CurTema\": 3, \"UnitType\": ";   // cut off mid-write
    test::WriteFile(store(), damaged);
    // Without the reset, values already held in memory would hide the damaged file.
    Prefs::Reset();
    Ln_Ai::LoadOptions();

    const std::string& message = Ln_msg::text();
    // rfind with position 0 can match at the start alone, so this checks the beginning of the
    // message.
    EXPECT_EQ(message.rfind("System Error: ", 0), 0u) << message;
    EXPECT_EQ(Ln_msg::answerType(), Ln_msg::kOk);
    EXPECT_TRUE(LnGameMainState::isLoadApp);   // the next load tries again

    // The player's bytes survive beside the store under another name, and the message
    // says where.
    std::filesystem::path kept;
    // The name of the copy is not fixed in advance, so it is found by its content, leaving out the
    // store itself.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path() != store() && test::ReadFile(entry.path()) == damaged) kept = entry.path();
    ASSERT_FALSE(kept.empty()) << "no copy of the damaged store in " << dir.path();
    EXPECT_NE(message.find(kept.filename().string()), std::string::npos) << message;

    // The failed first load left isLoadApp set, so this call reads again and now succeeds with the
    // defaults.
    Ln_Ai::LoadOptions();
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_EQ(Ln_Ai::CurTema, 1);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    EXPECT_FALSE(LnGameMainState::isAudioPlay);
    // The second load must not touch the copy, which is all that is left of the player's data.
    EXPECT_EQ(test::ReadFile(kept), damaged);
}

TEST_F(SavedOptions, AnUnreadableStoreIsReportedAndLeftAsItIs) {
    // This makes a directory of the store's own path, and one that is not empty, so a file cannot
    // simply be renamed over it.
    std::filesystem::create_directories(store() / "not-a-file");   // there, but no file to read
    Ln_Ai::LoadOptions();
    // Copied, because text() is bound to a reference elsewhere and the reset below would change
    // what it shows.
    const std::string message = Ln_msg::text();
    EXPECT_EQ(message.rfind("System Error: ", 0), 0u) << message;
    EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
    EXPECT_NE(message.find(store().string()), std::string::npos) << message;
    EXPECT_NE(message.find("will not be kept"), std::string::npos) << message;
    // Emptied so that the check after the save sees new messages alone.
    Ln_msg::reset();
    Ln_Ai::LoadOptions();   // the second load goes on with the defaults
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_EQ(Ln_GlMbr::BoardSize, 225);
    Ln_Ai::CurTema = 3;
    Ln_Ai::SaveOption();
    EXPECT_TRUE(Ln_msg::text().empty()) << "keeping nothing was said already";
    EXPECT_TRUE(std::filesystem::is_directory(store() / "not-a-file"));
}

TEST_F(SavedOptions, DamageFoundByAnEarlierReaderIsStillTold) {
    test::WriteFile(store(), "{\"CurTema\": 3,");
    Prefs::Reset();
    // This first read takes the exception, so LoadOptions below succeeds at once, unlike in the
    // test where it meets the damage itself. It must still pass the report on.
    EXPECT_THROW(Prefs::HasKey("WindowWidth"), engine::PrefsError);   // read first, and swallowed, elsewhere
    Ln_Ai::LoadOptions();
    EXPECT_FALSE(LnGameMainState::isLoadApp);
    EXPECT_NE(Ln_msg::text().find("damaged"), std::string::npos) << Ln_msg::text();
    Ln_msg::reset();
    // The flag is set by hand because a Restart would also reset the preferences, and the point is
    // a second load within the same run.
    LnGameMainState::isLoadApp = true;
    Ln_Ai::LoadOptions();
    EXPECT_TRUE(Ln_msg::text().empty()) << "told once";
}

TEST_F(SavedOptions, AFailedSaveIsToldOncePerRun) {
    Ln_Ai::LoadOptions();
    // A non-empty directory takes the name of the temporary file that saving writes first, made of
    // the store's path and the process id. The write then fails without any change to permissions.
    std::filesystem::create_directories(store().string() + ".tmp-" + std::to_string(::getpid()) + "/x");
    // The language is chosen before the save because the message is worded in it; the text
    // searched for below belongs to language 0.
    Ln_GlMbr::language = 0;
    Ln_Ai::SaveOption();
    const std::string message = Ln_msg::text();
    EXPECT_NE(message.find("Не удалось записать"), std::string::npos) << message;
    EXPECT_NE(message.find(store().string()), std::string::npos) << message;
    Ln_msg::reset();
    // A changed value gives the second save something new to write.
    Ln_Ai::CurTema = 2;
    Ln_Ai::SaveOption();
    // The one-player save counts towards the same single report as the general one.
    Ln_Ai::SaveOptionOnePlayer();
    EXPECT_TRUE(Ln_msg::text().empty()) << "the second failure of the run only reaches the log";
    // A failed save leaves nothing half-written under the store's own name.
    EXPECT_FALSE(std::filesystem::exists(store()));
}

}  // namespace
}  // namespace qel
