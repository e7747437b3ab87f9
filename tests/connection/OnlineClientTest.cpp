// The online client in-process against a real qel-server on a loopback port of its own:
// create, list and join through the lobby, a move each way, a wrong password, servers
// that cannot be reached, and a seat taken up again on the next server of the list.
#include "connection/OnlineClient.h"
#include "engine/PlayerPrefs.h"
#include "tests/connection/ClientTestSupport.h"
#include "tests/support/CuttableProxy.h"
#include "tests/support/Loopback.h"
#include "tests/support/RedisServerProcess.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qel::test {
namespace {

using Notice = PlayerScreen::Notice;
using net::Side;

struct Player {
    explicit Player(const std::string& servers) { EXPECT_TRUE(client.UseServers(servers)); }
    void Ask(net::Message request) {
        lobby.waiting = true;
        client.Request(std::move(request));
    }
    RecordingScreen screen;
    RecordingLobby lobby;
    OnlineClient client{screen, lobby, MakeWsTransport, SteadySeconds};
};

std::string At(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// The creator opens `name`, the joiner joins it, both are on the board and the creator's
// first domino has reached the joiner.
template <class Pump>
void StartAndLayOne(Player& creator, Player& joiner, const std::string& name, const Pump& pump) {
    creator.Ask(net::CreateMsg{name, "", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created " + name); }));
    joiner.Ask(net::JoinMsg{name, ""});
    ASSERT_TRUE(pump([&] { return joiner.screen.Count(Notice::OpponentArrived) == 1; }));
    creator.client.OnBoard();
    joiner.client.OnBoard();
    ASSERT_TRUE(pump([&] { return joiner.screen.status == net::GameStatus::Playing; }));
    creator.client.Lay({7, 7}, {7, 8});
    ASSERT_TRUE(pump([&] { return joiner.screen.moved.size() == 1; }));
}

TEST(OnlineClient, CreateListJoinAndAMoveEachWayThroughARealServer) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY);
    Player creator(At(server.port())), joiner(At(server.port()));
    const auto pump = [&](const std::function<bool()>& done) { return PumpUntil({&creator.client, &joiner.client}, done); };

    creator.Ask(net::CreateMsg{"table one", "", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created table one"); }));
    EXPECT_EQ(creator.screen.side, Side::X);
    joiner.Ask(net::ListMsg{});
    ASSERT_TRUE(pump([&] { return joiner.lobby.Has("listed table one"); }));
    joiner.Ask(net::JoinMsg{"table one", ""});
    ASSERT_TRUE(pump([&] { return joiner.lobby.Has("seated table one"); }));
    ASSERT_TRUE(pump([&] { return creator.screen.Count(Notice::OpponentArrived) && joiner.screen.Count(Notice::OpponentArrived); }));
    EXPECT_EQ(joiner.screen.side, Side::O);
    EXPECT_FALSE(engine::PlayerPrefs::GetString(OnlineClient::kTokenKey).empty());

    creator.client.OnBoard();
    joiner.client.OnBoard();
    ASSERT_TRUE(pump([&] { return creator.screen.status == net::GameStatus::Playing && joiner.screen.status == net::GameStatus::Playing; }));
    creator.client.Lay({7, 7}, {7, 8});
    ASSERT_TRUE(pump([&] { return joiner.screen.moved.size() == 1; }));
    joiner.client.Lay({9, 9}, {10, 9});
    ASSERT_TRUE(pump([&] { return creator.screen.moved.size() == 2 && joiner.screen.moved.size() == 2; }));
    EXPECT_EQ(creator.screen.moved[1].by, Side::O);

    // The joiner resigns: the creator wins, the server says why.
    joiner.client.ToHost(net::ResignMsg{});
    ASSERT_TRUE(pump([&] { return creator.screen.over.size() == 1 && joiner.screen.over.size() == 1; }));
    EXPECT_EQ(creator.screen.over[0].winner, Side::X);
    EXPECT_EQ(creator.screen.over[0].reason, net::EndReason::Resign);
}

TEST(OnlineClient, AWrongPasswordIsRefusedWithItsOwnCode) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY);
    Player creator(At(server.port())), joiner(At(server.port()));
    const auto pump = [&](const std::function<bool()>& done) { return PumpUntil({&creator.client, &joiner.client}, done); };
    creator.Ask(net::CreateMsg{"locked", "secret", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created locked"); }));
    joiner.Ask(net::JoinMsg{"locked", "guess"});
    ASSERT_TRUE(pump([&] { return joiner.lobby.Has("refused wrong-password"); }));
    EXPECT_FALSE(joiner.client.Ended());
    joiner.Ask(net::JoinMsg{"locked", "secret"});
    ASSERT_TRUE(pump([&] { return joiner.lobby.Has("seated locked"); }));
}

TEST(OnlineClient, ARequestGoesToTheNextServerAndNoneReachableIsTold) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY);
    const std::uint16_t closed = FreeLoopbackPort();
    Player player(At(closed) + "," + At(server.port()));
    player.Ask(net::ListMsg{});
    ASSERT_TRUE(PumpUntil({&player.client}, [&] { return !player.lobby.waiting; }));
    EXPECT_TRUE(player.lobby.Has("listed")) << player.lobby.answers.front();
    // The list that answered is the one reached, as the player gave it.
    EXPECT_EQ(player.lobby.reached, std::vector<std::string>{At(closed) + "," + At(server.port())});

    // Two servers that refuse: what failed, at the last one tried.
    const std::uint16_t alsoClosed = FreeLoopbackPort();
    Player nowhere(At(alsoClosed) + ", " + At(closed));
    nowhere.Ask(net::ListMsg{});
    ASSERT_TRUE(PumpUntil({&nowhere.client}, [&] { return !nowhere.lobby.waiting; }));
    EXPECT_TRUE(nowhere.lobby.Has("unreachable"));
    ASSERT_EQ(nowhere.lobby.unreachable.size(), 1u);
    EXPECT_EQ(nowhere.lobby.unreachable[0].first, net::Failure::Refused);
    EXPECT_EQ(nowhere.lobby.unreachable[0].second, At(closed));
    EXPECT_TRUE(nowhere.lobby.reached.empty());
    EXPECT_FALSE(nowhere.client.Ended());   // the next request tries again
}

TEST(OnlineClient, ACutSeatIsTakenUpAgainAndAKeptSeatAfterARestart) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY);
    CuttableProxy network(server.port());
    Player creator(At(server.port()));
    auto joiner = std::make_unique<Player>(At(network.port()));
    const auto pump = [&](const std::function<bool()>& done) { return PumpUntil({&creator.client, &joiner->client}, done); };
    creator.Ask(net::CreateMsg{"cut", "", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created cut"); }));
    joiner->Ask(net::JoinMsg{"cut", ""});
    ASSERT_TRUE(pump([&] { return joiner->screen.Count(Notice::OpponentArrived) == 1; }));
    creator.client.OnBoard();
    joiner->client.OnBoard();
    ASSERT_TRUE(pump([&] { return joiner->screen.status == net::GameStatus::Playing; }));
    creator.client.Lay({7, 7}, {7, 8});
    ASSERT_TRUE(pump([&] { return joiner->screen.moved.size() == 1; }));

    network.Cut();
    ASSERT_TRUE(pump([&] { return joiner->screen.Count(Notice::ConnectionLost) == 1; }));
    ASSERT_TRUE(pump([&] { return joiner->client.Connection().IsOpen() && joiner->screen.shownMoves == 1; }));
    joiner->client.Lay({9, 9}, {10, 9});
    ASSERT_TRUE(pump([&] { return creator.screen.moved.size() == 2; }));

    // A program started again finds its seat: the kept token takes it up.
    joiner.reset();
    Player again(At(network.port()));
    ASSERT_TRUE(again.client.ResumeKeptSeat());
    ASSERT_TRUE(PumpUntil({&creator.client, &again.client}, [&] { return again.lobby.Has("seated cut") && again.screen.shownMoves == 2; }));
    EXPECT_EQ(again.screen.side, Side::O);
}

// The joiner's link stays down past the seat's time, and the creator lays a domino the joiner
// never hears of. When the link is back the joiner ends as the server decided: the same
// board, the same stopped clocks, lost by abandonment, shown once; in its seat again while
// the match is open; told that end and let go with no other word once the creator has left
// and the match closed.
TEST(OnlineClient, AJoinerBackAfterItsSeatExpiredEndsAsTheServerDecided) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the creator left and the match closed" : "the match is still open");
        PrivatePrefs prefs;
        ServerProcess server(QEL_SERVER_BINARY, {"--abandon-seconds", "1"});
        CuttableProxy network(server.port());
        Player creator(At(server.port())), joiner(At(network.port()));
        const auto pump = [&](const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
            return PumpUntil({&creator.client, &joiner.client}, done, limit);
        };
        StartAndLayOne(creator, joiner, "late", pump);
        ASSERT_FALSE(HasFailure());
        joiner.client.Lay({9, 9}, {10, 9});
        ASSERT_TRUE(pump([&] { return creator.screen.moved.size() == 2; }));

        network.Down();
        ASSERT_TRUE(pump([&] {
            return creator.screen.Count(Notice::OpponentAway) == 1 && joiner.screen.Count(Notice::ConnectionLost) == 1;
        }));
        creator.client.Lay({3, 3}, {3, 4});   // never reaches the joiner
        ASSERT_TRUE(pump([&] { return creator.screen.over.size() == 1; })) << server.Log();
        EXPECT_EQ(creator.screen.moved.size(), 3u);
        EXPECT_EQ(creator.screen.over[0].reason, net::EndReason::Abandon);
        if (closed) {
            creator.client.LeaveForGood();
            ASSERT_TRUE(server.LogHas("match 'late' closed")) << server.Log();
        }
        network.Up();
        ASSERT_TRUE(pump([&] { return !joiner.screen.over.empty(); }, std::chrono::seconds(90))) << server.Log();
        ExpectTheEndDecided(joiner.client.View().Match(), creator.client.View().Match(), 3);
        EXPECT_EQ(joiner.screen.localWins, 0);
        EXPECT_EQ(joiner.screen.opponentWins, 1);
        ASSERT_EQ(joiner.screen.over.size(), 1u);
        EXPECT_EQ(joiner.screen.over[0].winner, Side::X);
        if (closed) {
            ASSERT_TRUE(pump([&] { return joiner.client.Ended(); })) << server.Log();
            EXPECT_EQ(joiner.client.EndNotice(), std::nullopt) << "the end of its game was the last word";
            EXPECT_TRUE(joiner.client.Connection().Token().empty()) << "nothing left to take up again";
        } else {
            ASSERT_TRUE(pump([&] { return creator.screen.Count(Notice::OpponentBack) == 1; })) << server.Log();
            EXPECT_FALSE(joiner.client.Ended());
            EXPECT_FALSE(joiner.client.Connection().Token().empty());
        }
        EXPECT_EQ(joiner.screen.Count(Notice::ConnectionLost), 1);
        EXPECT_EQ(joiner.screen.Count(Notice::MatchClosed), 0);
    }
}

// The joiner is on the board before the creator when its link breaks: back in its seat, the
// first game still starts once the creator is on the board too.
TEST(OnlineClient, AJoinerOnTheBoardBeforeTheCutStillStartsTheGameWhenTheCreatorComes) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY);
    CuttableProxy network(server.port());
    Player creator(At(server.port())), joiner(At(network.port()));
    const auto pump = [&](const std::function<bool()>& done) { return PumpUntil({&creator.client, &joiner.client}, done); };
    creator.Ask(net::CreateMsg{"early", "", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created early"); }));
    joiner.Ask(net::JoinMsg{"early", ""});
    ASSERT_TRUE(pump([&] { return joiner.screen.Count(Notice::OpponentArrived) == 1; }));
    joiner.client.OnBoard();
    ASSERT_TRUE(pump([&] { return joiner.screen.notices.size() >= 1; }));

    network.Cut();
    ASSERT_TRUE(pump([&] { return joiner.screen.Count(Notice::ConnectionBack) == 1; }));
    creator.client.OnBoard();
    ASSERT_TRUE(pump([&] { return creator.screen.status == net::GameStatus::Playing && joiner.screen.status == net::GameStatus::Playing; }))
        << "creator " << net::GameStatusName(creator.screen.status) << ", joiner " << net::GameStatusName(joiner.screen.status);
}

// A server that keeps its matches in memory only ends them when it stops: both players are
// told that the server stopped, not that the other player closed the match.
TEST(OnlineClient, AServerWithoutAStoreThatStopsEndsTheMatchAsItsOwnStop) {
    PrivatePrefs prefs;
    ServerProcess server(QEL_SERVER_BINARY, {"--no-state"});
    Player creator(At(server.port())), joiner(At(server.port()));
    const auto pump = [&](const std::function<bool()>& done) { return PumpUntil({&creator.client, &joiner.client}, done); };
    creator.Ask(net::CreateMsg{"brief", "", Untimed()});
    ASSERT_TRUE(pump([&] { return creator.lobby.Has("created brief"); }));
    joiner.Ask(net::JoinMsg{"brief", ""});
    ASSERT_TRUE(pump([&] { return joiner.screen.Count(Notice::OpponentArrived) == 1; }));
    creator.client.OnBoard();
    joiner.client.OnBoard();
    ASSERT_TRUE(pump([&] { return joiner.screen.status == net::GameStatus::Playing; }));

    ASSERT_TRUE(server.Stop());
    ASSERT_TRUE(pump([&] { return creator.client.Ended() && joiner.client.Ended(); }));
    EXPECT_EQ(creator.client.EndNotice(), Notice::ServerEnded);
    EXPECT_EQ(joiner.client.EndNotice(), Notice::ServerEnded);
}

// The server's Redis goes away mid-match: a move and a lobby request are answered
// 'unavailable', never refused or lost; the client sends them again by itself and both go
// through once Redis is back, the match as it was.
TEST(OnlineClient, WhatTheStoreCouldNotKeepIsSentAgainOnceItIsBack) {
    PrivatePrefs prefs;
    RedisServerProcess redis({.appendOnly = true});
    ServerProcess server(QEL_SERVER_BINARY, {"--redis", redis.addressText()});
    Player creator(At(server.port())), joiner(At(server.port())), looker(At(server.port()));
    const auto pump = [&](const std::function<bool()>& done) {
        return PumpUntil({&creator.client, &joiner.client, &looker.client}, done);
    };
    StartAndLayOne(creator, joiner, "stored", pump);
    ASSERT_FALSE(HasFailure());

    redis.Kill();
    joiner.client.Lay({9, 9}, {10, 9});
    looker.Ask(net::ListMsg{});
    // The move, the list and at least one of them sent again, all answered 'unavailable'.
    const auto refusals = [&] {
        const std::string log = server.Log();
        std::size_t n = 0;
        for (auto at = log.find("refused (unavailable)"); at != std::string::npos; at = log.find("refused (unavailable)", at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(pump([&] { return refusals() >= 3; })) << server.Log();
    EXPECT_EQ(creator.screen.moved.size(), 1u) << "nothing the store lacks is told";
    EXPECT_TRUE(looker.lobby.waiting) << "an outage is no refusal and no empty lobby";
    EXPECT_FALSE(joiner.client.Ended() || creator.client.Ended() || looker.client.Ended());

    redis.Restart();
    ASSERT_TRUE(pump([&] { return creator.screen.moved.size() == 2 && joiner.screen.moved.size() == 2; })) << server.Log();
    EXPECT_EQ(creator.screen.moved[1].by, Side::O);
    ASSERT_TRUE(pump([&] { return looker.lobby.Has("listed"); }));
}

}  // namespace
}  // namespace qel::test
