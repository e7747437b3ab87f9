// The Redis store keeps the whole store contract against a real redis-server, and does what
// several servers on one Redis need: they see one another's matches, race safely, relay to
// each other, pass the clock on when one dies, and lose nothing when Redis itself restarts.
#include "server/RedisMatchStore.h"
#include "tests/server/MatchStoreContract.h"
#include "tests/support/RedisServerProcess.h"

#include <mutex>
#include <thread>

namespace qel::server::test {

namespace {

using namespace std::chrono_literals;
using qel::test::RedisServerProcess;
using qel::test::WaitUntil;

// A store with a redis-server of its own, started first and stopped last.
struct OwnRedis {
    RedisServerProcess redis;
};
class StoreWithItsRedis : private OwnRedis, public RedisMatchStore {
public:
    StoreWithItsRedis() : RedisMatchStore({redis.address()}) {}
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Redis, MatchStoreContract,
                         testing::Values(StoreFactory{"Redis", [] { return std::make_unique<StoreWithItsRedis>(); }}),
                         [](const auto& info) { return info.param.name; });

namespace {

class TwoServersOneRedis : public testing::Test {
protected:
    RedisMatchStore::Options Options() const {
        RedisMatchStore::Options options{redis_.address()};
        // Renewed every 500 ms: a loaded machine's stall lapses no lease by accident.
        options.clockLease = 1500ms;
        return options;
    }
    MatchRecord Running(const std::string& name) {
        EXPECT_EQ(a_.Create(OpenMatch(name)), StoreResult::Ok);
        EXPECT_EQ(b_.Join(name, "joiner-" + name), StoreResult::Ok);
        return *a_.Load(name);
    }

    RedisServerProcess redis_;
    RedisMatchStore a_{Options()};
    RedisMatchStore b_{Options()};
};

// What one server keeps of a closed match the other reads, and Redis itself forgets it: the
// key has its time to live, so ends kept never add up.
TEST_F(TwoServersOneRedis, AnEndKeptByOneIsReadByTheOtherAndHasATimeToLive) {
    ASSERT_EQ(a_.KeepEnded("late", "{\"v\":1}", 5min), StoreResult::Ok);
    EXPECT_EQ(b_.LoadEnded("late"), "{\"v\":1}");
    RedisConnection raw(redis_.address());
    const auto ttl = raw.Command({"PTTL", "qel:ended:late"}).integer;
    EXPECT_GT(ttl, 0);
    EXPECT_LE(ttl, 300'000);
}

TEST_F(TwoServersOneRedis, EachSeesTheOthersMatchesAndOnlyOneMoveOfANumberLands) {
    Running("shared");
    EXPECT_TRUE(b_.ListOpen(10).empty());
    ASSERT_EQ(a_.Create(OpenMatch("waiting", 5)), StoreResult::Ok);
    ASSERT_EQ(b_.ListOpen(10).size(), 1u);
    EXPECT_EQ(b_.LoadByToken("creator-shared")->joinerToken, "joiner-shared");

    for (int n = 1; n <= 30; ++n) {
        StoreResult byA{}, byB{};
        std::thread first([&] { byA = a_.ApplyMove("shared", 1, Move(n), {300'000, n * 10, 0}); });
        std::thread second([&] { byB = b_.ApplyMove("shared", 1, Move(n), {300'000, n * 20, 0}); });
        first.join();
        second.join();
        ASSERT_TRUE((byA == StoreResult::Ok) != (byB == StoreResult::Ok)) << n;
        ASSERT_EQ(byA == StoreResult::Ok ? byB : byA, StoreResult::StaleMove) << n;
    }
    const auto record = *b_.Load("shared");
    ASSERT_EQ(record.moves.size(), 30u);
    for (int n = 1; n <= 30; ++n) EXPECT_EQ(record.moves[n - 1], Move(n));
    EXPECT_EQ(a_.Count(), 2u);
}

TEST_F(TwoServersOneRedis, WhatOneRelaysTheOtherHearsAndItselfDoesNot) {
    Running("relayed");
    std::mutex mutex;
    std::vector<std::string> heardByA, heardByB;
    const auto recorder = [&](std::vector<std::string>& heard) {
        return [&](const std::string& name, const std::string& text) {
            std::lock_guard lock(mutex);
            if (!text.empty()) heard.push_back(name + ": " + text);
        };
    };
    a_.OnRelay(recorder(heardByA));
    b_.OnRelay(recorder(heardByB));
    a_.Follow("relayed");
    b_.Follow("relayed");
    b_.Follow("other");
    // Follow returns once the relay is heard: no wait is needed before relaying.
    a_.Relay("relayed", "moved 1");
    a_.Relay("unfollowed match", "nobody hears this");
    b_.Relay("relayed", "moved 2");
    a_.Relay("relayed", std::string("line\nbreaks and \0 bytes", 23));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return heardByB.size() == 2 && !heardByA.empty();
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(heardByB, (std::vector<std::string>{"relayed: moved 1", "relayed: " + std::string("line\nbreaks and \0 bytes", 23)}));
    EXPECT_EQ(heardByA, std::vector<std::string>{"relayed: moved 2"});
}

TEST_F(TwoServersOneRedis, TheClockHasOneHolderKeptWhileItLivesAndPassedOnWhenItGoes) {
    Running("clocked");
    ASSERT_TRUE(a_.HoldClock("clocked"));
    EXPECT_FALSE(b_.HoldClock("clocked"));
    // The holder's store keeps the lease alive by itself, over many lifetimes.
    const auto until = std::chrono::steady_clock::now() + 4 * Options().clockLease;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_FALSE(b_.HoldClock("clocked"));
        std::this_thread::sleep_for(Options().clockLease / 4);
    }
    EXPECT_TRUE(a_.HoldClock("clocked"));

    // A holder that died without a word (kill -9) left its lease behind: it passes on once it lapsed.
    RedisConnection raw(redis_.address());
    raw.Command({"SET", RedisMatchStore::MatchKey("orphaned") + ":clock", "a dead server", "PX",
                 std::to_string(Options().clockLease.count())});
    EXPECT_FALSE(b_.HoldClock("orphaned"));
    ASSERT_TRUE(WaitUntil([&] { return b_.HoldClock("orphaned"); }));

    // A clean stop hands every clock over at once.
    {
        RedisMatchStore stopping(Options());
        ASSERT_TRUE(stopping.HoldClock("handed over"));
        EXPECT_FALSE(b_.HoldClock("handed over"));
    }
    EXPECT_TRUE(b_.HoldClock("handed over"));
    a_.ReleaseClock("clocked");
    EXPECT_TRUE(b_.HoldClock("clocked"));
    EXPECT_FALSE(a_.HoldClock("clocked"));
}

TEST_F(TwoServersOneRedis, ADamagedRecordIsRefusedWholeAndTheRestGoesOn) {
    Running("damaged");
    Running("healthy");
    RedisConnection raw(redis_.address());
    const auto key = RedisMatchStore::MatchKey("damaged");
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"body", "{not json"}, {"body", "[1,2]"}, {"clocks", "[\"x\"]"}, {"game", "many"}, {"result", "[\"flood\",\"x\"]"}}) {
        const auto before = raw.Command({"HGET", key, field}).text;
        raw.Command({"HSET", key, field, value});
        EXPECT_FALSE(a_.Load("damaged")) << field << " = " << value;
        EXPECT_FALSE(a_.LoadByToken("creator-damaged")) << field << " = " << value;
        raw.Command({"HSET", key, field, before});
    }
    raw.Command({"RPUSH", RedisMatchStore::MatchKey("damaged") + ":moves", "[1,\"z\",0,0,0,1]"});
    EXPECT_FALSE(a_.Load("damaged"));
    ASSERT_TRUE(a_.Load("healthy"));
    EXPECT_EQ(a_.ApplyMove("healthy", 1, Move(1), {}), StoreResult::Ok);
}

TEST_F(TwoServersOneRedis, AnyNameMakesItsOwnKeys) {
    const std::vector<std::string> names{"{}", "a}b", "}{", "qel:lobby", "Партия №1", "two  spaces", std::string("nul\0", 4)};
    for (const auto& name : names) {
        ASSERT_EQ(a_.Create(OpenMatch(name)), StoreResult::Ok) << name;
        ASSERT_EQ(b_.ApplyMove(name, 1, Move(1), {}), StoreResult::Ok) << name;
        const auto record = a_.Load(name);
        ASSERT_TRUE(record) << name;
        EXPECT_EQ(record->name, name);
        EXPECT_EQ(record->moves.size(), 1u) << name;
    }
    EXPECT_EQ(b_.ListOpen(100).size(), 7u);
}

// Redis out for longer than a lease: the leases lapse only because nobody could renew them.
// The holders get them back; no other server takes a match over meanwhile.
TEST(RedisMatchStoreOutage, AClockOutlivesARedisOutageLongerThanItsLease) {
    RedisServerProcess redis({.appendOnly = true});
    // Renewed every 500 ms: after the restart the holder renews well within the lease the
    // others wait before they take any clock over, even on a loaded machine.
    RedisMatchStore::Options options{redis.address(), 1500ms};
    RedisMatchStore holder(options), other(options);
    ASSERT_TRUE(holder.HoldClock("m"));
    ASSERT_FALSE(other.HoldClock("m"));
    redis.Kill();
    std::this_thread::sleep_for(3 * options.clockLease);  // the outage itself: nothing to wait for
    redis.Restart();
    const auto until = std::chrono::steady_clock::now() + 4 * options.clockLease;
    while (std::chrono::steady_clock::now() < until) {
        ASSERT_FALSE(other.HoldClock("m"));
        std::this_thread::sleep_for(options.clockLease / 10);
    }
    RedisConnection raw(redis.address());
    EXPECT_EQ(raw.Command({"GET", RedisMatchStore::MatchKey("m") + ":clock"}).text, holder.instance());
}

TEST(RedisMatchStoreOutage, ALostRedisIsReportedAndTheStoreComesBackWithNothingLost) {
    RedisServerProcess redis({.appendOnly = true});
    RedisMatchStore store({redis.address(), 3000ms});
    ASSERT_EQ(store.Create(OpenMatch("kept")), StoreResult::Ok);
    ASSERT_EQ(store.Join("kept", "j"), StoreResult::Ok);
    for (int n = 1; n <= 20; ++n) ASSERT_EQ(store.ApplyMove("kept", 1, Move(n), {0, n, 0}), StoreResult::Ok);

    redis.Kill();  // kill -9 right after the last move was answered
    EXPECT_EQ(store.ApplyMove("kept", 1, Move(21), {}), StoreResult::Unavailable);
    EXPECT_EQ(store.Create(OpenMatch("while down")), StoreResult::Unavailable);
    // An outage is never "no such match" or an empty lobby.
    EXPECT_THROW(store.Load("kept"), StoreUnavailable);
    EXPECT_THROW(store.LoadByToken("j"), StoreUnavailable);
    EXPECT_THROW(store.ListOpen(10), StoreUnavailable);
    EXPECT_FALSE(store.Reachable());

    redis.Restart();
    ASSERT_TRUE(qel::test::WaitUntil([&] { return store.Reachable(); }, 30s)) << "the store's watch finds Redis back";
    const auto record = store.Load("kept");
    ASSERT_TRUE(record) << redis.Log();
    ASSERT_EQ(record->moves.size(), 20u);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(record->moves[n - 1], Move(n));
    EXPECT_EQ(record->clocks.xUsedMs, 20);
    EXPECT_EQ(store.ApplyMove("kept", 1, Move(21), {}), StoreResult::Ok);
    EXPECT_EQ(store.LoadByToken("j")->name, "kept");
}

}  // namespace

}  // namespace qel::server::test
