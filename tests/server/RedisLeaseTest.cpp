// Leases of several servers on one real redis-server: one holder at a time, a dead holder's
// lease passes on after it lapses, a clean stop passes it on at once.
#include "server/RedisLease.h"
#include "tests/support/RedisServerProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using qel::server::RedisConnection;
using qel::server::RedisLease;
using qel::test::WaitUntil;

class RedisLeaseTest : public ::testing::Test {
protected:
    qel::test::RedisServerProcess redis_;
    RedisConnection connectionA_{redis_.address()};
    RedisConnection connectionB_{redis_.address()};
    // Long enough that a loaded machine's stall between two steps lapses no lease by accident.
    RedisLease a_{connectionA_, "server-a", 1500ms};
    RedisLease b_{connectionB_, "server-b", 1500ms};
};

TEST_F(RedisLeaseTest, OneHolderAtATimeEvenWhenBothReachAtOnce) {
    for (int round = 0; round < 20; ++round) {
        const std::string key = "clock:" + std::to_string(round);
        bool byA = false, byB = false;
        std::thread first([&] { byA = a_.Hold(key); });
        std::thread second([&] { byB = b_.Hold(key); });
        first.join();
        second.join();
        ASSERT_NE(byA, byB) << key;
        EXPECT_EQ(a_.Owner(key), byA ? "server-a" : "server-b");
        // The holder keeps it by holding again; the other still cannot.
        auto& holder = byA ? a_ : b_;
        auto& other = byA ? b_ : a_;
        EXPECT_TRUE(holder.Hold(key));
        EXPECT_FALSE(other.Hold(key));
    }
}

TEST_F(RedisLeaseTest, ADeadHoldersLeasePassesOnOnceItLapses) {
    ASSERT_TRUE(a_.Hold("clock"));
    // server-a dies: no more renewals. server-b gets the lease only after it lapsed.
    EXPECT_FALSE(b_.Hold("clock"));
    ASSERT_TRUE(WaitUntil([&] { return b_.Hold("clock"); }));
    EXPECT_EQ(b_.Owner("clock"), "server-b");
    EXPECT_FALSE(a_.Release("clock")) << "an old holder must not give away what is no longer its own";
    EXPECT_EQ(b_.Owner("clock"), "server-b");
}

TEST_F(RedisLeaseTest, ACleanStopHandsTheLeaseOverAtOnce) {
    ASSERT_TRUE(a_.Hold("clock"));
    EXPECT_TRUE(a_.Release("clock"));
    EXPECT_TRUE(b_.Hold("clock"));
    EXPECT_FALSE(a_.Release("clock"));
}

TEST_F(RedisLeaseTest, RenewingManyTellsWhichWereLost) {
    // A lifetime long beside the renewal period, so a loaded machine's stalls between two
    // renewals never let a lease lapse by accident.
    RedisLease a{connectionA_, "server-a", 1500ms};
    RedisLease b{connectionB_, "server-b", 1500ms};
    const std::vector<std::string> keys{"m1", "m2", "m3", "m4"};
    for (const auto& key : keys) ASSERT_TRUE(a.Hold(key));
    // Renewals keep them past several lifetimes.
    const auto until = std::chrono::steady_clock::now() + 3 * a.ttl();
    while (std::chrono::steady_clock::now() < until) {
        EXPECT_TRUE(a.RenewAll(keys).empty());
        std::this_thread::sleep_for(a.ttl() / 6);
    }
    EXPECT_FALSE(b.Hold("m2"));
    // m3 is taken by server-b after server-a's lease on it was lost (a pause longer than the
    // lifetime): the renewal says so and leaves it to its new holder.
    connectionA_.Command({"DEL", "m3"});
    ASSERT_TRUE(b.Hold("m3"));
    connectionA_.Command({"SCRIPT", "FLUSH"});  // as after a Redis restart: the renewal loads it again
    EXPECT_EQ(a.RenewAll(keys), std::vector<std::string>{"m3"});
    EXPECT_EQ(a.Owner("m3"), "server-b");
    EXPECT_TRUE(a.RenewAll({}).empty());
}

}  // namespace
