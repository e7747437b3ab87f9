/*
 * Runs one set of behaviour checks against whatever MatchStore a factory builds. SetUp calls the
 * factory before a test, so the test starts from a store of its own and reaches it through the
 * interface: Create opens a record, Join seats the second player, ApplyMove adds moves, Save
 * replaces the record, and Load or LoadByToken read back what was kept. OpenMatch and Move build
 * their values from a name or a number, so a test can work out the token or the move to expect.
 * Two tests call one store from several threads at once, so a store has to bear that.
 */
#pragma once
// What every match store must do, whatever keeps the data. A store's test file
// instantiates the suite with a factory of fresh, empty stores:
//   INSTANTIATE_TEST_SUITE_P(Memory, MatchStoreContract, testing::Values(StoreFactory{...}));
#include "server/MatchStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qel::server::test {

// The name ends up in the names of the tests, where GoogleTest takes only letters, digits and
// underscores; make runs once for each test.
struct StoreFactory {
    std::string name;
    std::function<std::unique_ptr<MatchStore>()> make;
};
inline std::string PrintToString(const StoreFactory& f) { return f.name; }

// The creator's token follows from the name: OpenMatch("tokens") is reached with "creator-tokens".
// It is built from r.name because name has been moved from by then. With the default empty hash
// the match is listed as not locked, and no joiner token is set.
inline MatchRecord OpenMatch(std::string name, std::int64_t createdMs = 1, std::string hash = "") {
    MatchRecord r;
    r.name = std::move(name);
    r.passwordHash = std::move(hash);
    r.options = {25, 300, false, true};
    r.creatorToken = "creator-" + r.name;
    r.createdMs = createdMs;
    r.clocks.limitMs = 300'000;
    return r;
}

// Gives each number from 0 up two side-by-side cells of its own, seven moves to a row. Move(1) is
// X on (0,2) and (0,3); Move(8) is O on (1,2) and (1,3). Equal numbers give equal moves, which
// lets a test compare a stored move with Move(n).
inline net::MoveRecord Move(int n) {
    const int row = n / 7, col = (n % 7) * 2;
    return {n, n % 2 ? net::Side::X : net::Side::O, {row, col}, {row, col + 1}};
}

class MatchStoreContract : public testing::TestWithParam<StoreFactory> {
protected:
    void SetUp() override { store = GetParam().make(); }
    std::unique_ptr<MatchStore> store;
};

TEST_P(MatchStoreContract, ACreatedMatchIsListedWithItsLockAndOptionsUntilJoined) {
    ASSERT_EQ(store->Create(OpenMatch("open", 1)), StoreResult::Ok);
    ASSERT_EQ(store->Create(OpenMatch("locked", 2, "$argon2id$v=19$...")), StoreResult::Ok);
    auto list = store->ListOpen(10);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (net::MatchSummary{"open", false, {25, 300, false, true}}));
    EXPECT_EQ(list[1].name, "locked");
    EXPECT_TRUE(list[1].locked);

    ASSERT_EQ(store->Join("open", "joiner-token"), StoreResult::Ok);
    list = store->ListOpen(10);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "locked");
    EXPECT_EQ(store->Count(), 2u);   // the joined match is still held, only not offered
}

TEST_P(MatchStoreContract, TheListIsOldestFirstAndCutAtTheLimit) {
    // Created out of order, so the order of creation cannot pass for age. All four have to be
    // sorted before the cut: keeping the first three made, 5, 3 and 9, would lose m1 and show m9.
    for (int i : {5, 3, 9, 1}) ASSERT_EQ(store->Create(OpenMatch("m" + std::to_string(i), i)), StoreResult::Ok);
    auto list = store->ListOpen(3);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "m1");
    EXPECT_EQ(list[1].name, "m3");
    EXPECT_EQ(list[2].name, "m5");
}

TEST_P(MatchStoreContract, NamesAreUniqueWhileTheMatchLives) {
    ASSERT_EQ(store->Create(OpenMatch("same")), StoreResult::Ok);
    EXPECT_EQ(store->Create(OpenMatch("same")), StoreResult::NameTaken);
    ASSERT_EQ(store->Join("same", "j"), StoreResult::Ok);
    EXPECT_EQ(store->Create(OpenMatch("same")), StoreResult::NameTaken);   // running counts too
    ASSERT_EQ(store->Remove("same"), StoreResult::Ok);
    EXPECT_EQ(store->Create(OpenMatch("same")), StoreResult::Ok);
}

TEST_P(MatchStoreContract, OnlyOneJoinerGetsTheSeat) {
    ASSERT_EQ(store->Create(OpenMatch("race")), StoreResult::Ok);
    constexpr int kJoiners = 8;
    std::atomic<int> seated{0}, refused{0};
    std::vector<std::thread> joiners;
    for (int i = 0; i < kJoiners; ++i)
        joiners.emplace_back([&, i] {
            auto r = store->Join("race", "joiner-" + std::to_string(i));
            (r == StoreResult::Ok ? seated : refused)++;
            // Both counters together reach 8 whatever the store answers, so this line is what
            // tells a full match from some other failure.
            EXPECT_TRUE(r == StoreResult::Ok || r == StoreResult::MatchFull) << StoreResultName(r);
        });
    for (auto& t : joiners) t.join();
    EXPECT_EQ(seated.load(), 1);
    EXPECT_EQ(refused.load(), kJoiners - 1);
    EXPECT_EQ(store->Join("nowhere", "x"), StoreResult::NoSuchMatch);
}

TEST_P(MatchStoreContract, EitherTokenFindsTheMatchAndAStrangerFindsNothing) {
    ASSERT_EQ(store->Create(OpenMatch("tokens")), StoreResult::Ok);
    ASSERT_EQ(store->Join("tokens", "joiner-secret"), StoreResult::Ok);
    auto byCreator = store->LoadByToken("creator-tokens");
    auto byJoiner = store->LoadByToken("joiner-secret");
    ASSERT_TRUE(byCreator && byJoiner);
    EXPECT_EQ(byCreator->name, "tokens");
    EXPECT_EQ(byJoiner->joinerToken, "joiner-secret");
    // One character short of the joiner's token: a lookup by prefix would find the match here.
    EXPECT_FALSE(store->LoadByToken("joiner-secre"));
    EXPECT_FALSE(store->LoadByToken(""));
    ASSERT_EQ(store->Remove("tokens"), StoreResult::Ok);
    EXPECT_FALSE(store->LoadByToken("creator-tokens"));   // a removed match leaves no way in
    EXPECT_EQ(store->Remove("tokens"), StoreResult::NoSuchMatch);
}

// The end kept for a player of a closed match: found by its token alone, replaced by a later
// keep, and forgotten by the store itself once its time is over.
TEST_P(MatchStoreContract, AnEndKeptByTokenIsFoundUntilItsTimeIsOver) {
    ASSERT_EQ(store->KeepEnded("late-token", "the first end", std::chrono::minutes(5)), StoreResult::Ok);
    ASSERT_EQ(store->KeepEnded("late-token", "the end", std::chrono::minutes(5)), StoreResult::Ok);
    ASSERT_EQ(store->KeepEnded("brief-token", "a short end", std::chrono::milliseconds(300)), StoreResult::Ok);
    EXPECT_EQ(store->LoadEnded("late-token"), "the end");
    EXPECT_FALSE(store->LoadEnded("late-toke"));
    EXPECT_FALSE(store->LoadEnded(""));
    EXPECT_FALSE(store->LoadByToken("late-token"));   // no match is reached with it
    EXPECT_EQ(store->Count(), 0u);
    // The wait ends as soon as the end is gone, after some 300 ms; the 30 s only make a store that
    // keeps it for good fail instead of hanging. No check asks that brief-token is found first, as
    // a slow machine may have used up its time already.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (store->LoadEnded("brief-token") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(store->LoadEnded("brief-token"));
    EXPECT_EQ(store->LoadEnded("late-token"), "the end");
}

TEST_P(MatchStoreContract, AMoveIsAppliedOnlyWithTheNextNumberOfTheCurrentGame) {
    ASSERT_EQ(store->Create(OpenMatch("moves")), StoreResult::Ok);
    ASSERT_EQ(store->Join("moves", "j"), StoreResult::Ok);
    net::Clocks after{300'000, 1200, 0};
    // The cases run in order on one match, each on what the ones before left. Once 1 has landed
    // the next number is 2, so 1 and 3 are refused; 2 is refused in game 2 for the game alone, as
    // the same number lands in game 1 right after.
    struct Case { int game; int n; StoreResult expected; };
    for (auto c : {Case{1, 1, StoreResult::Ok}, Case{1, 1, StoreResult::StaleMove},   // the same move twice
                   Case{1, 3, StoreResult::StaleMove},                                  // a gap
                   Case{2, 2, StoreResult::StaleMove},                                  // another game
                   Case{1, 2, StoreResult::Ok}}) {
        EXPECT_EQ(store->ApplyMove("moves", c.game, Move(c.n), after), c.expected) << c.game << "/" << c.n;
        // Refused tries raise it too, so the five tries carry 1200, 1300, 1400, 1500 and 1600, and
        // the stored clocks tell which try wrote them: the fifth.
        after.xUsedMs += 100;
    }
    auto record = store->Load("moves");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->moves.size(), 2u);
    EXPECT_EQ(record->moves[0], Move(1));
    EXPECT_EQ(record->moves[1], Move(2));
    EXPECT_EQ(record->clocks.xUsedMs, 1600);   // the clocks of the last applied move
    EXPECT_EQ(store->ApplyMove("gone", 1, Move(1), after), StoreResult::NoSuchMatch);
}

TEST_P(MatchStoreContract, RacingMovesOfOneNumberLandOnce) {
    ASSERT_EQ(store->Create(OpenMatch("racing")), StoreResult::Ok);
    std::atomic<int> applied{0};
    std::vector<std::thread> servers;
    for (int i = 0; i < 6; ++i)
        servers.emplace_back([&] {
            // A store that read the last number and appended in two separate steps could let
            // several of the six through.
            if (store->ApplyMove("racing", 1, Move(1), {}) == StoreResult::Ok) ++applied;
        });
    for (auto& t : servers) t.join();
    EXPECT_EQ(applied.load(), 1);
    EXPECT_EQ(store->Load("racing")->moves.size(), 1u);
}

TEST_P(MatchStoreContract, SaveReplacesTheRecordAndAFinishedGameTakesNoMoves) {
    ASSERT_EQ(store->Create(OpenMatch("saved")), StoreResult::Ok);
    ASSERT_EQ(store->Join("saved", "j1"), StoreResult::Ok);
    ASSERT_EQ(store->ApplyMove("saved", 1, Move(1), {}), StoreResult::Ok);
    auto record = *store->Load("saved");
    record.result = net::GameResult{net::EndReason::Time, net::Side::O, std::nullopt};
    record.joinerWins = 1;
    ASSERT_EQ(store->Save(record), StoreResult::Ok);
    EXPECT_EQ(*store->Load("saved"), record);
    // Move 2 would be the next number, so it is the result that stops it, and the answer is
    // GameOver and not StaleMove.
    EXPECT_EQ(store->ApplyMove("saved", 1, Move(2), {}), StoreResult::GameOver);

    // The next game starts with no moves, so its numbers begin at 1 again. Save takes the step
    // from game 1 to 2 because game 1 has its result.
    record.game = 2;
    record.moves.clear();
    record.result.reset();
    record.joinerToken = "j2";   // a fresh token replaces the old one
    ASSERT_EQ(store->Save(record), StoreResult::Ok);
    EXPECT_EQ(store->ApplyMove("saved", 2, Move(1), {}), StoreResult::Ok);
    EXPECT_FALSE(store->LoadByToken("j1"));
    EXPECT_TRUE(store->LoadByToken("j2"));
    EXPECT_EQ(store->Save(OpenMatch("never-created")), StoreResult::NoSuchMatch);
}

// Every kind of result comes back as it was stored, a draw without a winner too.
TEST_P(MatchStoreContract, EveryResultReadsBackAsStored) {
    ASSERT_EQ(store->Create(OpenMatch("results")), StoreResult::Ok);
    ASSERT_EQ(store->Join("results", "j1"), StoreResult::Ok);
    auto record = *store->Load("results");
    for (const net::GameResult& result :
         {net::GameResult{net::EndReason::Draw, std::nullopt, std::nullopt},
          net::GameResult{net::EndReason::Line, net::Side::X, net::WinLine{{0, 0}, {4, 4}}},
          net::GameResult{net::EndReason::Abandon, net::Side::O, std::nullopt}}) {
        // The second and third rounds replace a result already stored; that is accepted, while a
        // save without a result would be refused once one is there.
        record.result = result;
        ASSERT_EQ(store->Save(record), StoreResult::Ok) << net::EndReasonName(result.reason);
        EXPECT_EQ(store->Load("results")->result, result) << net::EndReasonName(result.reason);
    }
}

// Two servers hold one match; one read the record, then the other stored more. The first
// one's save must not wipe out what it did not see.
TEST_P(MatchStoreContract, ASaveNeverOverwritesAMoveOrAResultItDidNotSee) {
    ASSERT_EQ(store->Create(OpenMatch("shared")), StoreResult::Ok);
    ASSERT_EQ(store->Join("shared", "j"), StoreResult::Ok);
    ASSERT_EQ(store->ApplyMove("shared", 1, Move(1), {}), StoreResult::Ok);
    const MatchRecord readEarly = *store->Load("shared");
    ASSERT_EQ(store->ApplyMove("shared", 1, Move(2), {}), StoreResult::Ok);   // by the other server

    struct Case {
        const char* what;
        std::function<void(MatchRecord&)> change;
        StoreResult expected;
    };
    // The first two keep game 1 but lack its second move. The third starts the next game while
    // game 1 has no result, and the fourth skips a game.
    const Case cases[] = {
        {"a time-out decided before the last move", [](MatchRecord& r) { r.result = net::GameResult{net::EndReason::Time, net::Side::X, {}}; },
         StoreResult::StaleMove},
        {"new tokens from before the last move", [](MatchRecord& r) { r.joinerToken = "j-new"; }, StoreResult::StaleMove},
        {"a new game while this one runs", [](MatchRecord& r) { r.game = 2; r.moves.clear(); }, StoreResult::StaleMove},
        {"a game that is not the next one", [](MatchRecord& r) { r.game = 3; r.moves.clear(); }, StoreResult::StaleMove},
    };
    for (const auto& c : cases) {
        MatchRecord record = readEarly;
        c.change(record);
        EXPECT_EQ(store->Save(record), c.expected) << c.what;
    }
    // A refused save must leave nothing behind, neither fewer moves nor a result.
    auto stored = *store->Load("shared");
    ASSERT_EQ(stored.moves.size(), 2u);
    EXPECT_FALSE(stored.result);

    // Loaded again, the same decisions are taken on the whole record.
    stored.result = net::GameResult{net::EndReason::Resign, net::Side::O, {}};
    ASSERT_EQ(store->Save(stored), StoreResult::Ok);
    // Both moves are in this copy, so the missing result alone makes it stale.
    MatchRecord noResult = stored;
    noResult.result.reset();
    noResult.creatorWins = 5;
    EXPECT_EQ(store->Save(noResult), StoreResult::StaleMove) << "a result it did not see";
    MatchRecord next = stored;
    next.game = 2;
    next.moves.clear();
    next.result.reset();
    EXPECT_EQ(store->Save(next), StoreResult::Ok);
    EXPECT_EQ(store->Save(stored), StoreResult::StaleMove) << "the game before, once the next one started";
}

}  // namespace qel::server::test
