/*
 * Checks the text form of a saved game without a scene or a preference store. A record is five
 * whole numbers and an owner, each closed by a comma, with a blank after the record when written.
 * Formatting and parsing are tested apart, then joined in a round trip. A table of texts separates
 * a last record that merely stops short, which is dropped silently, from a malformed number, which
 * is reported as damage.
 */
#include "session/SavedGameText.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(SavedGameText, FormatsOneRecordWithTrailingBlank) {
    EXPECT_EQ(FormatSavedDomino({1, 8, 7, 7, 7, "X"}), "1,8,7,7,7,X, ");
    EXPECT_EQ(FormatSavedDomino({312, 0, 24, 24, 24, "O"}), "312,0,24,24,24,O, ");
}

TEST(SavedGameText, ReadsTheExampleGameInOrder) {
    const SavedGameParse parsed = ParseSavedGame("1,8,7,7,7,X, 2,8,8,9,8,O, ");
    ASSERT_FALSE(parsed.damage);
    // Stops the test here on a wrong count, since the lines below index both records.
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0], (SavedDominoRecord{1, 8, 7, 7, 7, "X"}));
    EXPECT_EQ(parsed.records[1], (SavedDominoRecord{2, 8, 8, 9, 8, "O"}));
}

TEST(SavedGameText, FormatAndParseRoundTrip) {
    const std::vector<SavedDominoRecord> game{{1, 3, 4, 5, 5, "X"}, {2, 10, 10, 0, 1, "O"}, {3, 14, 13, 14, 14, "X"}};
    std::string text;
    for (const auto& r : game) text += FormatSavedDomino(r);
    EXPECT_EQ(ParseSavedGame(text).records, game);
}

// damagedRecord counts from 1, so a bad third record after two good ones gives 3. It is compared
// only when damaged is true; the 0 in other rows is a filler.
struct ParseCase {
    const char* text;
    std::size_t records;
    bool damaged;
    std::size_t damagedRecord;
};

class SavedGameTextCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SavedGameTextCases, KeepsTheRecordsBeforeAnyDamage) {
    const ParseCase& c = GetParam();
    const SavedGameParse parsed = ParseSavedGame(c.text);
    EXPECT_EQ(parsed.records.size(), c.records) << c.text;
    EXPECT_EQ(parsed.damage.has_value(), c.damaged) << c.text;
    if (c.damaged) {
        EXPECT_EQ(parsed.damagedRecord, c.damagedRecord) << c.text;
    }
}

// A number is judged once its comma arrives: "2,8," just ends early, but "3,1.5," is damage
// although that record is incomplete too. The index in front keeps the test names unique.
INSTANTIATE_TEST_SUITE_P(
    Texts, SavedGameTextCases,
    ::testing::Values(ParseCase{"", 0, false, 0},
                      ParseCase{" ", 0, false, 0},
                      ParseCase{"1,8,7,7,7,X, 2,8,", 1, false, 0},          // incomplete last record
                      ParseCase{"1,8,7,7,7,X", 0, false, 0},                 // sixth field without its comma
                      ParseCase{"1,8,7,7,7,X,2,8,8,9,8,O,", 2, false, 0},    // no blanks
                      ParseCase{" 1 ,\t8, 7 ,7,7,X, ", 1, false, 0},        // blanks around digits
                      ParseCase{"1,8,7,7,7,X, 2,a,8,9,8,O, ", 1, true, 2},  // letter in a number
                      ParseCase{"1,8,7,7,7,X, 2,,8,9,8,O, ", 1, true, 2},   // empty number
                      ParseCase{"1,8,7,7,7,X, 2,8 8,8,9,8,O, ", 1, true, 2},
                      ParseCase{"x,8,7,7,7,X, ", 0, true, 1},
                      ParseCase{"99999999999,8,7,7,7,X, ", 0, true, 1},    // beyond 32 bits
                      ParseCase{"1,8,7,7,7,X, 2,8,8,9,8,O, 3,1.5,", 2, true, 3}),
    [](const auto& info) { return std::to_string(info.index) + "_" + test::Readable(info.param.text); });

TEST(SavedGameText, OwnerIsTakenAsText) {
    const SavedGameParse parsed = ParseSavedGame("1,8,7,7,7,Q, ");
    ASSERT_EQ(parsed.records.size(), 1u);
    EXPECT_EQ(parsed.records[0].Owner, "Q");
}

}  // namespace
}  // namespace qel
