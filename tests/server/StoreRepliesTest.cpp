// A MatchServer whose Redis store answers later, as qel-server runs it: the loop hands a
// move to the store and goes on; the move's answers go out only when the test runs the
// store's replies, whatever came for the match meanwhile waits behind it, and a Redis that
// stops answering holds up nobody's call.
#include "server/MatchServer.h"
#include "server/RedisMatchStore.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/RedisServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qel::server::test {

namespace {

using namespace std::chrono_literals;
using qel::test::RedisServerProcess;
using qel::test::WaitUntil;

constexpr auto kWait = 30s;  // a loaded machine under the sanitizers
constexpr ConnectionId kCreator = 1;
constexpr ConnectionId kJoiner = 2;

class AnsweredLater : public testing::Test {
protected:
    AnsweredLater() {
        store_.AnswerLater([this] { ++wakes_; });
    }

    void Say(ConnectionId id, const net::Message& message) { server_.Received(id, net::Encode(message)); }

    // Runs the store's replies as the loop does when woken, until `done` holds.
    bool RunRepliesUntil(const std::function<bool()>& done) {
        return WaitUntil(
            [&] {
                server_.RunStoreReplies();
                return done();
            },
            kWait);
    }

    // The creator opens the match and the joiner takes the other seat; both are ready.
    void StartGame(const std::string& name) {
        server_.Opened(kCreator, "192.0.2.1");
        server_.Opened(kJoiner, "192.0.2.2");
        Say(kCreator, net::CreateMsg{name, "", Options()});
        ASSERT_TRUE(outbox_.Next<net::CreatedMsg>(kCreator));
        Say(kJoiner, net::JoinMsg{name, ""});
        ASSERT_TRUE(RunRepliesUntil([&] { return outbox_.Holds<net::StateMsg>(kJoiner); }));
        Say(kCreator, net::ReadyMsg{});
        Say(kJoiner, net::ReadyMsg{});
        ASSERT_TRUE(RunRepliesUntil([&] {
            const auto state = outbox_.Next<net::StateMsg>(kJoiner);
            return state && state->status == net::GameStatus::Playing;
        }));
    }

    RedisServerProcess redis_;
    RedisMatchStore store_{{redis_.address(), 3000ms, 1000ms}};
    std::atomic<int> wakes_{0};
    RecordingOutbox outbox_;
    FakeClock clock_;
    KeptLog log_;
    MatchServer server_{store_, outbox_, ServerLimits{}, clock_.Clock(), log_.Writer()};
};

// The resign of the other player comes while the move is on its way: nobody hears of either
// before the store answered, and then the move comes first, the end after it, and the
// store holds both.
TEST_F(AnsweredLater, AMovesAnswersWaitForTheStoreAndWhatCameBehindItFollowsInOrder) {
    StartGame("ordered");
    const auto move = XWinsInNine()[0];
    Say(kCreator, move);
    Say(kJoiner, net::ResignMsg{});
    store_.Flush();   // the end of the loop's pass
    // Only a call of the server writes to the outbox: none runs while the store takes the move.
    ASSERT_TRUE(WaitUntil([&] { return store_.Load("ordered")->moves.size() == 1; }, kWait));
    EXPECT_FALSE(store_.Load("ordered")->result) << "the resign went to the store before the move was answered";
    EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(kCreator)) << "told before the loop ran the store's reply";
    EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(kJoiner));
    EXPECT_FALSE(outbox_.Holds<net::OverMsg>(kCreator)) << "the resign went past the move on its way";

    ASSERT_TRUE(RunRepliesUntil([&] { return outbox_.Holds<net::OverMsg>(kJoiner); }));
    for (const ConnectionId id : {kCreator, kJoiner}) {
        const auto moved = outbox_.Next<net::MovedMsg>(id);
        ASSERT_TRUE(moved) << "connection " << id << " heard the end but not the move before it";
        EXPECT_EQ(moved->move.n, 1);
        EXPECT_TRUE(outbox_.Next<net::OverMsg>(id)) << "connection " << id;
    }
    const auto stored = store_.Load("ordered");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->moves.size(), 1u);
    EXPECT_EQ(stored->moves[0].x, move.x);
    EXPECT_TRUE(stored->result) << "the resign is stored with the move before it";
}

// Redis stopped (SIGSTOP): the move's call returns at once, the batch waits out its
// time-out on the store's thread, and then the mover hears 'unavailable' and nobody hears
// of the move. Once Redis is back the same move is taken and told to both.
TEST_F(AnsweredLater, ARedisThatStopsAnsweringHoldsUpNoCallAndItsMoveIsToldToNobody) {
    StartGame("paused");
    redis_.Pause();
    const auto move = XWinsInNine()[0];
    Say(kCreator, move);
    store_.Flush();
    EXPECT_FALSE(outbox_.Holds<net::ErrorMsg>(kCreator)) << "the call waited for Redis and failed on the loop";
    ASSERT_TRUE(RunRepliesUntil([&] { return outbox_.Holds<net::ErrorMsg>(kCreator); }));
    const auto refused = outbox_.Next<net::ErrorMsg>(kCreator);
    EXPECT_EQ(refused->code, net::ErrorCode::Unavailable);
    EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(kCreator));
    EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(kJoiner));

    redis_.Continue();
    // The store's watch finds Redis back; the room is loaded again from it (its reload is
    // tried every half second of the server's clock); then the client sends the move again.
    ASSERT_TRUE(WaitUntil([&] { return store_.Reachable(); }, kWait));
    ASSERT_TRUE(RunRepliesUntil([&] {
        clock_.Advance(600ms);
        server_.Tick();
        return server_.Reloading() == 0;
    }));
    Say(kCreator, move);
    ASSERT_TRUE(RunRepliesUntil([&] { return outbox_.Holds<net::MovedMsg>(kJoiner); }));
    EXPECT_TRUE(outbox_.Next<net::MovedMsg>(kCreator));
    const auto stored = store_.Load("paused");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->moves.size(), 1u);
}

}  // namespace

}  // namespace qel::server::test
