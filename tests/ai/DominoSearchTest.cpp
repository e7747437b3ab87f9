// The strong opponent's search: its exact choices on fixed positions (so a faster search
// cannot play differently), and the same choice whether it runs in one go or in slices.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AiFixture.h"
#include "ai/DominoSearch.h"
#include "ai/SelfPlay.h"

namespace qel {
namespace {

struct Position {
    std::int32_t size;
    std::uint32_t seed;
    std::int32_t dominoes;
};

QelDominoType ToMove(const QELCells& board) {
    return board.DominoList().size() % 2 == 0 ? QelDominoType::X : QelDominoType::O;
}

void ExpectSame(const SearchReport& a, const SearchReport& b) {
    ASSERT_EQ(a.move.has_value(), b.move.has_value());
    if (a.move) {
        EXPECT_EQ(a.move->ownRow, b.move->ownRow);
        EXPECT_EQ(a.move->ownCol, b.move->ownCol);
        EXPECT_EQ(a.move->otherRow, b.move->otherRow);
        EXPECT_EQ(a.move->otherCol, b.move->otherCol);
    }
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.nodes, b.nodes);
}

// Moves, depths and node counts as the search chose them before it kept its evaluation
// up to date stone by stone and its own stack. The random order of equal moves at the
// root comes from the standard library's shuffle, so these hold for libstdc++ builds.
TEST(DominoSearchTest, ChoosesThePinnedMoveOnFixedPositions) {
    const struct Pin {
        Position at;
        SearchMove move;
        std::int32_t depth;
        std::int64_t nodes;
    } pins[] = {
        {{15, 1, 6}, {10, 10, 10, 9}, 4, 15499},   {{15, 2, 20}, {10, 7, 9, 7}, 4, 29255},
        {{15, 3, 40}, {9, 5, 10, 5}, 4, 16572},    {{15, 4, 56}, {6, 12, 6, 13}, 3, 40001},
        {{25, 1, 10}, {12, 15, 11, 15}, 4, 13217}, {{25, 2, 40}, {1, 8, 0, 8}, 2, 927},
        {{25, 3, 78}, {12, 15, 12, 16}, 3, 2691},  {{25, 4, 120}, {22, 14, 22, 15}, 1, 269},
        {{25, 5, 156}, {20, 2, 20, 1}, 3, 40001},  {{15, 6, 30}, {3, 1, 3, 0}, 4, 16943},
        {{25, 7, 60}, {14, 3, 13, 3}, 1, 36},      {{25, 8, 90}, {9, 18, 9, 17}, 3, 4626},
    };
    for (const Pin& pin : pins) {
        SCOPED_TRACE(testing::Message() << pin.at.size << "x" << pin.at.size << " seed " << pin.at.seed << ", "
                                        << pin.at.dominoes << " dominoes");
        const auto board = MakeSelfPlayPosition(pin.at.size, pin.at.seed, pin.at.dominoes);
        const SearchReport report = FindDominoMove(board->MassiveCells(), ToMove(*board), NodeBoundOnly(),
                                                   pin.at.seed * 100 + static_cast<std::uint32_t>(pin.at.dominoes));
        ExpectSame(report, SearchReport{pin.move, pin.depth, pin.nodes});
    }
}

// Slices as short as one node and as long as a few hundred, on positions from sparse to
// crowded and on every position of a whole game of the strong opponent against itself.
TEST(DominoSearchTest, SlicedAndUnslicedChooseTheSameMove) {
    std::vector<std::pair<std::shared_ptr<QELCells>, QelDominoType>> positions;
    for (const Position& p : {Position{15, 1, 6}, Position{15, 4, 56}, Position{25, 3, 78}, Position{25, 5, 156},
                              Position{25, 2, 0}}) {
        const auto board = MakeSelfPlayPosition(p.size, p.seed, p.dominoes);
        positions.emplace_back(board, ToMove(*board));
    }
    QELAI::SeedRandom(3);
    SelfPlayGame game(15, QelAiLevel::Hard, QelAiLevel::Hard, NodeBoundOnly());
    while (game.Step()) {
        auto copy = std::make_shared<QELCells>(15, 15, QelRuleType::Free);
        for (const auto& d : game.Board().DominoList()) copy->AddDomino(d);
        if (!game.IsOver()) positions.emplace_back(copy, game.SideToMove());
    }
    ASSERT_GT(positions.size(), 8u);
    std::int32_t seed = 0;
    for (const auto& [board, side] : positions) {
        ++seed;
        const SearchReport whole = FindDominoMove(board->MassiveCells(), side, NodeBoundOnly(), seed);
        for (const std::int64_t sliceNodes : {1, 13, 400}) {
            SCOPED_TRACE(testing::Message() << "position " << seed << ", slices of " << sliceNodes << " nodes");
            DominoSearch search(board->MassiveCells(), side, NodeBoundOnly(), seed);
            std::int64_t slices = 1;
            while (!search.Advance(std::chrono::hours(1), sliceNodes)) ++slices;
            EXPECT_TRUE(search.Finished());
            EXPECT_GE(slices, whole.nodes / sliceNodes) << "each slice stops after its nodes";
            ExpectSame(search.Report(), whole);
        }
    }
}

TEST(DominoSearchTest, AFinishedSearchStaysFinished) {
    const auto board = MakeSelfPlayPosition(15, 2, 20);
    DominoSearch search(board->MassiveCells(), QelDominoType::X, NodeBoundOnly(), 9);
    EXPECT_FALSE(search.Finished());
    while (!search.Advance(std::chrono::milliseconds(1))) {
    }
    const SearchReport first = search.Report();
    EXPECT_TRUE(search.Advance(std::chrono::milliseconds(1)));
    ExpectSame(search.Report(), first);
}

}  // namespace
}  // namespace qel
