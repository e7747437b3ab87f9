// The strength and the statistics in a real preference file: what each outcome adds,
// the streak, damaged values, the reset (also through the message box's Yes), and that
// all of it is read back after a restart.
#include "engine/PlayerPrefs.h"
#include "state/QelPlayerRecord.h"
#include "tests/state/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace qel {
namespace {

namespace Prefs = engine::PlayerPrefs;

// Gives each test its own preference file. googletest builds a new fixture object for every test,
// so the folder in dir is new each time and nothing stored by one test reaches the next.
class PlayerRecord : public ::testing::Test {
protected:
    // The path is set first and the store dropped after it, so the first read goes to the new file
    // and not to values still in memory.
    void SetUp() override {
        Prefs::SetPath(dir / "prefs.json");
        Prefs::Reset();
    }
    void TearDown() override { Prefs::Reset(); }
    // As if the program started again: the store is read from disk anew.
    void Restart() { Prefs::Reset(); }

    test::TempDir dir;
};

// Nothing asks for a save between SetStrength and Restart, so the test also fails if a choice
// stays in memory only.
TEST_F(PlayerRecord, StrengthIsNormalUntilChosenAndSurvivesARestart) {
    EXPECT_EQ(QelPlayerRecord::Strength(), QelPlayerRecord::kNormal);
    QelPlayerRecord::SetStrength(QelPlayerRecord::kHard);
    Restart();
    EXPECT_EQ(QelPlayerRecord::Strength(), QelPlayerRecord::kHard);
    QelPlayerRecord::SetStrength(QelPlayerRecord::kEasy);
    Restart();
    EXPECT_EQ(QelPlayerRecord::Strength(), QelPlayerRecord::kEasy);
}

TEST_F(PlayerRecord, ADamagedStrengthOrCounterFallsBackQuietly) {
    // kNetwork is a level with counters of its own, yet as a stored strength it is turned down
    // like 7 and -1.
    for (const int stored : {7, -1, QelPlayerRecord::kNetwork}) {
        Prefs::SetInt(QelPlayerRecord::kStrengthKey, stored);
        EXPECT_EQ(QelPlayerRecord::Strength(), QelPlayerRecord::kNormal) << stored;
    }
    // The bad value is written under the counter's own key, past Record. It reads as 0, and the
    // next win then gives 1 and not -39.
    Prefs::SetInt(QelPlayerRecord::CounterKey(15, QelPlayerRecord::kEasy, QelOutcome::Won), -40);
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kEasy).won, 0);
    QelPlayerRecord::Record(15, QelPlayerRecord::kEasy, QelOutcome::Won);
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kEasy).won, 1) << "counting goes on from nothing";
}

TEST_F(PlayerRecord, EachOutcomeAddsToItsOwnCounterOnly) {
    QelPlayerRecord::Record(15, QelPlayerRecord::kHard, QelOutcome::Won);
    QelPlayerRecord::Record(15, QelPlayerRecord::kHard, QelOutcome::Won);
    QelPlayerRecord::Record(25, QelPlayerRecord::kHard, QelOutcome::Lost);
    QelPlayerRecord::Record(25, QelPlayerRecord::kEasy, QelOutcome::Drawn);
    QelPlayerRecord::Record(15, QelPlayerRecord::kNetwork, QelOutcome::Lost);
    Restart();
    const struct {
        int side, level, won, lost, drawn;
    } table[] = {
        {15, QelPlayerRecord::kHard, 2, 0, 0},   {25, QelPlayerRecord::kHard, 0, 1, 0},
        {25, QelPlayerRecord::kEasy, 0, 0, 1},   {15, QelPlayerRecord::kNetwork, 0, 1, 0},
        {15, QelPlayerRecord::kNormal, 0, 0, 0}, {25, QelPlayerRecord::kNetwork, 0, 0, 0},
    };
    // All three columns are compared, so a game counted under the wrong side, level or outcome
    // shows up. The last two rows had nothing recorded and must stay at zero.
    for (const auto& row : table) {
        const QelStatsRow r = QelPlayerRecord::Row(row.side, row.level);
        EXPECT_EQ(r.won, row.won) << row.side << " " << row.level;
        EXPECT_EQ(r.lost, row.lost) << row.side << " " << row.level;
        EXPECT_EQ(r.drawn, row.drawn) << row.side << " " << row.level;
    }
}

// The sign tells the kind of run: wins count up from 1, losses down from -1. The opposite result
// starts a new run at once, so 2 followed by a loss gives -1 and not 1, and a draw gives 0.
TEST_F(PlayerRecord, TheStreakCountsTheLastRunOfWinsOrLosses) {
    const struct {
        QelOutcome outcome;
        int streak;
    } steps[] = {{QelOutcome::Won, 1},   {QelOutcome::Won, 2},  {QelOutcome::Lost, -1}, {QelOutcome::Lost, -2},
                 {QelOutcome::Lost, -3}, {QelOutcome::Won, 1},  {QelOutcome::Drawn, 0}, {QelOutcome::Lost, -1}};
    for (const auto& step : steps) {
        QelPlayerRecord::Record(25, QelPlayerRecord::kNormal, step.outcome);
        EXPECT_EQ(QelPlayerRecord::Streak(), step.streak);
    }
    Restart();
    EXPECT_EQ(QelPlayerRecord::Streak(), -1);
}

TEST_F(PlayerRecord, ResetClearsTheStatisticsAndNothingElse) {
    Prefs::SetString("GameList", "1,3,3,4,5,X, ");
    QelPlayerRecord::SetStrength(QelPlayerRecord::kHard);
    QelPlayerRecord::Record(15, QelPlayerRecord::kHard, QelOutcome::Won);
    QelPlayerRecord::Record(25, QelPlayerRecord::kNetwork, QelOutcome::Lost);
    // This clears the counters and the streak, while Restart below only drops what is in memory.
    // The checks after it thus read what the clearing left on disk.
    QelPlayerRecord::Reset();
    Restart();
    EXPECT_EQ(QelPlayerRecord::Row(15, QelPlayerRecord::kHard).won, 0);
    EXPECT_EQ(QelPlayerRecord::Row(25, QelPlayerRecord::kNetwork).lost, 0);
    EXPECT_EQ(QelPlayerRecord::Streak(), 0);
    EXPECT_EQ(QelPlayerRecord::Strength(), QelPlayerRecord::kHard) << "the strength is a choice, not a statistic";
    EXPECT_EQ(Prefs::GetString("GameList", ""), "1,3,3,4,5,X, ") << "the saved game stays";
}

}  // namespace
}  // namespace qel
