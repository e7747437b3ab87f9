// Pins the computer's exact choices on fixed positions and whole fixed-seed games, so
// that a faster implementation cannot change what the computer plays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AiFixture.h"
#include "ai/SelfPlay.h"

namespace qel {
namespace {

// Each byte is XORed into the hash before the multiplication, which wraps modulo 2^64 because the
// type is unsigned. Reading the text as unsigned char gives the same result where plain char is
// signed. The pinned hashes rest on this order and on both constants, so changing any of them
// means pinning all the hashes anew.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char ch : text) hash = (hash ^ ch) * 1099511628211ULL;
    return hash;
}

// The X half stands before the slash and the O half after it, whoever owns the domino: X on (7, 7)
// with O on (8, 7) gives "7,7/8,7;". The order of the list shows in the text, while NumMove and
// Owner do not.
std::string Text(const QELAI::Dominoes& dominoes) {
    std::string text;
    for (const QELDomino& d : dominoes)
        text += std::to_string(d.RowX) + "," + std::to_string(d.ColX) + "/" + std::to_string(d.Row0) + "," +
                std::to_string(d.Col0) + ";";
    return text;
}

// Stage one can yield over two thousand dominoes, so its list is pinned by count and hash. Stage
// two is pinned by count alone, and the short list of stage three is written out.
struct PositionPin {
    std::int32_t size;
    std::uint32_t seed;
    std::int32_t dominoes;
    bool computerIsX;
    std::size_t stageOne, stageTwo, stageThree;
    std::uint64_t stageOneHash;
    std::string stageThree_;
};

using PinTest = AiTest;

TEST_F(PinTest, StageResultsOnFixedPositions) {
    const PositionPin pins[] = {
        {15, 1, 0, true, 632, 632, 4, 3947865885432614531ULL, "7,7/8,7;7,7/7,8;7,7/6,7;7,7/7,6;"},
        {15, 7, 28, false, 12, 8, 3, 1307853287624691967ULL, "8,2/8,3;12,6/11,6;11,5/11,6;"},
        {15, 8, 56, true, 4, 1, 1, 4899223117281861751ULL, "7,13/7,14;"},
        {25, 9, 0, false, 2032, 2032, 4, 9674375442792890835ULL, "13,12/12,12;12,13/12,12;11,12/12,12;12,11/12,12;"},
        {25, 10, 78, true, 2, 1, 1, 9972785649465237913ULL, "18,14/19,14;"},
        {25, 11, 156, false, 1, 1, 1, 3799064662464615178ULL, "5,11/5,10;"},
        {25, 12, 6, true, 2, 2, 2, 10198345054249929185ULL, "15,9/16,9;15,9/15,8;"},
        {15, 13, 10, false, 3, 1, 1, 15629836137753887592ULL, "11,9/11,8;"},
        {25, 14, 30, false, 3, 3, 3, 12016193252752069721ULL, "16,10/15,10;14,10/15,10;15,9/15,10;"},
        {15, 15, 3, true, 2, 2, 1, 4934566460037750534ULL, "9,6/10,6;"},
    };
    for (const PositionPin& pin : pins) {
        SCOPED_TRACE(testing::Message() << pin.size << "x" << pin.size << " seed " << pin.seed << ", "
                                        << pin.dominoes << " dominoes");
        const auto board = MakeSelfPlayPosition(pin.size, pin.seed, pin.dominoes);
        // With another number of dominoes the row's pins would mean nothing, so the test stops
        // here instead of reporting follow-on failures.
        ASSERT_EQ(static_cast<std::int32_t>(board->DominoList().size()), pin.dominoes);
        QELAI ai(pin.computerIsX, board);
        const auto one = ai.FilterCellsStageOne(ai.CurType());
        const auto two = ai.FilterCellsStageTwo(ai.CurType());
        const auto three = ai.FilterCellsStageThree(ai.CurType());
        EXPECT_EQ(one.size(), pin.stageOne);
        EXPECT_EQ(two.size(), pin.stageTwo);
        EXPECT_EQ(three.size(), pin.stageThree);
        EXPECT_EQ(Fnv1a(Text(one)), pin.stageOneHash);
        EXPECT_EQ(Text(three), pin.stageThree_);
    }
}

struct GamePin {
    std::int32_t size;
    std::uint32_t seed;
    QelDominoType winner;
    std::int32_t dominoes;
    std::uint64_t movesHash;
};

TEST_F(PinTest, WholeFixedSeedGames) {
    const GamePin pins[] = {
        {15, 101, QelDominoType::O, 28, 6922235366250086746ULL},
        {15, 102, QelDominoType::Empty, 104, 4257137979418772549ULL},
        {25, 103, QelDominoType::X, 27, 3777051098046902018ULL},
        {25, 104, QelDominoType::O, 76, 3505373188597290247ULL},
    };
    for (const GamePin& pin : pins) {
        SCOPED_TRACE(testing::Message() << pin.size << "x" << pin.size << " seed " << pin.seed);
        // Seeding again before each game replaces the seed from SetUp and keeps a row's result
        // independent of how many random numbers the earlier games drew.
        QELAI::SeedRandom(pin.seed);
        SelfPlayGame game(pin.size);
        std::string moves;
        // The callback runs after a domino is laid, so LastDomino is the new move and the text
        // grows in playing order.
        const SelfPlayResult& result = game.Play([&](const SelfPlayGame& g) {
            const QELDomino& d = *g.LastDomino();
            moves += std::to_string(d.RowX) + "," + std::to_string(d.ColX) + "/" + std::to_string(d.Row0) + "," +
                     std::to_string(d.Col0) + ";";
        });
        EXPECT_EQ(result.winner, pin.winner);
        EXPECT_EQ(result.dominoes, pin.dominoes);
        EXPECT_EQ(Fnv1a(moves), pin.movesHash);
    }
}

}  // namespace
}  // namespace qel
