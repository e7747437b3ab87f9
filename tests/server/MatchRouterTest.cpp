// Two routers in this process, each with a store of its own on one real redis-server, as two
// qel-server processes have: a player on the second is served by the match's home through
// the relay, and a router stopped and destroyed while the relay floods it leaves every late
// text aside, and its match goes on on the other.
#include "server/MatchRouter.h"
#include "server/RedisMatchStore.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/RedisServerProcess.h"

#include <gtest/gtest.h>
#include <fmt/format.h>

#include <atomic>
#include <thread>

namespace qel::server::test {

namespace {

using namespace std::chrono_literals;
using qel::test::RedisServerProcess;
using qel::test::WaitUntil;

constexpr auto kRelayWait = 30s;  // a loaded machine under the sanitizers
constexpr ConnectionId kCreator = 1;  // on router A
constexpr ConnectionId kJoiner = 2;   // on router B

struct Side {
    explicit Side(RedisMatchStore::Options options) : store(std::move(options)) {}
    RedisMatchStore store;
    RecordingOutbox network;
    FakeClock clock;
    KeptLog log;
    std::unique_ptr<MatchRouter> router =
        std::make_unique<MatchRouter>(store, network, ServerLimits{}, clock.Clock(), log.Writer());
    void Say(ConnectionId id, const net::Message& message) { router->Received(id, net::Encode(message)); }
};

class TwoRouters : public testing::Test {
protected:
    RedisMatchStore::Options StoreOptions() {
        RedisMatchStore::Options options{redis_.address()};
        options.clockLease = 1500ms;
        options.log = storeLog_.Writer();
        return options;
    }

    // The creator on A opens `name` (A is its home), the joiner on B joins it; both ready.
    void StartGame(const std::string& name) {
        a_.router->Opened(kCreator, "creator's address");
        a_.Say(kCreator, net::CreateMsg{name, "", Options()});
        const auto created = a_.network.Next<net::CreatedMsg>(kCreator);
        ASSERT_TRUE(created);
        creatorToken_ = created->token;
        b_.router->Opened(kJoiner, "joiner's address");
        b_.Say(kJoiner, net::JoinMsg{name, ""});
        const auto joined = b_.network.Next<net::StateMsg>(kJoiner, kRelayWait);
        ASSERT_TRUE(joined) << "the home's answer did not come back through the relay";
        ASSERT_TRUE(a_.network.Next<net::OpponentMsg>(kCreator, kRelayWait));
        a_.Say(kCreator, net::ReadyMsg{});
        b_.Say(kJoiner, net::ReadyMsg{});
        ASSERT_TRUE(a_.network.Next<net::StateMsg>(kCreator, kRelayWait));
        const auto playing = b_.network.Next<net::StateMsg>(kJoiner, kRelayWait);
        ASSERT_TRUE(playing && playing->status == net::GameStatus::Playing);
    }
    void ExpectMoved(RecordingOutbox& network, ConnectionId id, int n) {
        const auto moved = network.Next<net::MovedMsg>(id, kRelayWait);
        ASSERT_TRUE(moved) << "move " << n << " did not reach connection " << id;
        EXPECT_EQ(moved->move.n, n);
    }

    RedisServerProcess redis_;
    KeptLog storeLog_;
    Side a_{StoreOptions()};
    Side b_{StoreOptions()};
    std::string creatorToken_;
};

TEST_F(TwoRouters, APlayerOnAnotherServerIsServedByTheHomeThroughTheRelay) {
    StartGame("relayed");
    EXPECT_TRUE(a_.router->Holds("relayed"));
    EXPECT_FALSE(b_.router->Holds("relayed"));
    a_.Say(kCreator, XWinsInNine()[0]);
    ExpectMoved(a_.network, kCreator, 1);
    ExpectMoved(b_.network, kJoiner, 1);
    b_.Say(kJoiner, XWinsInNine()[1]);
    ExpectMoved(b_.network, kJoiner, 2);
    ExpectMoved(a_.network, kCreator, 2);
    EXPECT_EQ(a_.store.Load("relayed")->moves.size(), 2u);
}

// Texts relayed to A in a steady stream, from a third store as from another process's
// visitors: A handles them on the store's thread while it serves, leaves them aside from
// the moment it stops, and is destroyed in the middle of the stream.
TEST_F(TwoRouters, AServerStoppedAndGoneUnderAFloodOfRelayedTextsLeavesThemAsideAndItsMatchGoesOn) {
    StartGame("flooded");
    a_.Say(kCreator, XWinsInNine()[0]);
    ExpectMoved(b_.network, kJoiner, 1);

    RedisMatchStore sender(StoreOptions());
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        for (ConnectionId c = 1; !stop; ++c) {
            const auto relay = [&](const char* kind, const std::string& text) {
                // As a proxy writes it: a header line of kind, process, connection and address, then the text.
                sender.Relay("flooded", fmt::format("{} ghost {} ghost\n{}", kind, c, text));
            };
            relay("open", net::Encode(net::ListMsg{}));
            relay("text", net::Encode(net::JoinMsg{"flooded", ""}));
            relay("close", "gone");
            sender.Relay("flooded", "not ours at all");
            sent += 4;
        }
    });
    const auto sentSoFar = [&](int more) {
        const int target = sent + more;
        return WaitUntil([&] { return sent >= target; }, kRelayWait);
    };
    EXPECT_TRUE(WaitUntil([&] { return a_.log.Has("from ghost opened"); }, kRelayWait)) << "A never heard the stream";

    a_.router->Shutdown();
    EXPECT_TRUE(a_.network.ClosedWith(kCreator)) << "a stop lets this process's players go";
    const std::size_t afterStop = a_.network.Events();
    const std::size_t heardBeforeStop = a_.log.Count("from ghost");
    // What the network loop still hands over after the stop is left aside as well.
    a_.Say(kCreator, XWinsInNine()[2]);
    a_.router->Closed(kCreator, "gone");
    a_.router->Tick();
    EXPECT_TRUE(sentSoFar(200));
    a_.router.reset();
    EXPECT_TRUE(sentSoFar(200));
    stop = true;
    flood.join();
    EXPECT_EQ(a_.network.Events(), afterStop) << "nothing reached A's network after its stop";
    EXPECT_EQ(a_.log.Count("from ghost"), heardBeforeStop) << "A's server heard the relay after its stop";

    // A handed its clock back: B takes the match up, with its move, and both play on there.
    ASSERT_TRUE(WaitUntil([&] {
        b_.clock.Advance(600ms);
        b_.router->Tick();
        return b_.router->Holds("flooded");
    }, kRelayWait));
    const auto again = b_.network.Next<net::StateMsg>(kJoiner, kRelayWait);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->moves.size(), 1u);
    constexpr ConnectionId kCreatorBack = 3;
    b_.router->Opened(kCreatorBack, "creator's address");
    b_.Say(kCreatorBack, net::ResumeMsg{creatorToken_});
    ASSERT_TRUE(b_.network.Next<net::StateMsg>(kCreatorBack));
    b_.Say(kJoiner, XWinsInNine()[1]);
    ExpectMoved(b_.network, kJoiner, 2);
    ExpectMoved(b_.network, kCreatorBack, 2);
}

}  // namespace

}  // namespace qel::server::test
