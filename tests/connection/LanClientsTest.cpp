// The LAN host's and the LAN joiner's clients in one test program, over real sockets on
// loopback (a relay that the test cuts stands in for a broken network): a seat taken, a
// move each way, a connection taken up again with its token, a full match, a host that
// goes, and hosts that send what no match can be.
#include "connection/LanHost.h"
#include "connection/LanJoiner.h"
#include "engine/PlayerPrefs.h"
#include "net/Transport.h"
#include "tests/connection/ClientTestSupport.h"
#include "tests/support/CuttableProxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace qel::test {
namespace {

using Notice = PlayerScreen::Notice;
using net::Side;

struct Table {
    PrivatePrefs prefs;
    RecordingScreen hostScreen, joinerScreen;
    LanHost host{hostScreen, Untimed, SteadySeconds};
    LanJoiner joiner{joinerScreen, MakeWsTransport, SteadySeconds};

    bool Pump(const std::function<bool()>& done) { return PumpUntil({&host, &joiner}, done); }
    // Both players at the table and on the board, the first game running.
    void Seat(std::uint16_t port) {
        ASSERT_TRUE(joiner.Join("127.0.0.1:" + std::to_string(port), 7777));
        ASSERT_TRUE(Pump([&] { return hostScreen.Count(Notice::OpponentArrived) && joinerScreen.Count(Notice::OpponentArrived); }));
        host.OnBoard();
        joiner.OnBoard();
        ASSERT_TRUE(Pump([&] {
            return hostScreen.status == net::GameStatus::Playing && joinerScreen.status == net::GameStatus::Playing;
        }));
    }
    // The host lays the game's first domino and the joiner has seen it.
    void HostOpens() {
        host.Lay({7, 7}, {7, 8});
        ASSERT_TRUE(Pump([&] { return joinerScreen.moved.size() == 1; }));
    }
};

TEST(LanClients, AJoinerTakesTheSeatAndAMoveCrossesEachWay) {
    Table t;
    ASSERT_TRUE(t.host.Start(0, false));
    t.Seat(t.host.Port());
    EXPECT_EQ(t.hostScreen.side, Side::X);
    EXPECT_EQ(t.joinerScreen.side, Side::O);
    EXPECT_EQ(t.hostScreen.playersShown, 1);
    EXPECT_EQ(t.joinerScreen.playersShown, 1);
    // The joiner's seat is kept where a restarted program finds it.
    EXPECT_EQ(engine::PlayerPrefs::GetString("NetResume"),
              "127.0.0.1:" + std::to_string(t.host.Port()) + " " + t.joiner.Connection().Token());

    t.host.Lay({7, 7}, {7, 8});
    ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.moved.size() == 1 && t.hostScreen.moved.size() == 1; }));
    EXPECT_EQ(t.joinerScreen.moved[0].by, Side::X);
    EXPECT_EQ(t.joinerScreen.moved[0].x, (net::Cell{7, 7}));
    t.joiner.Lay({9, 9}, {10, 9});
    ASSERT_TRUE(t.Pump([&] { return t.hostScreen.moved.size() == 2 && t.joinerScreen.moved.size() == 2; }));
    EXPECT_EQ(t.hostScreen.moved[1].by, Side::O);
    EXPECT_EQ(t.hostScreen.shownMoves, 2);
    EXPECT_EQ(t.joinerScreen.shownMoves, 2);
    // One message each: the opponent's arrival.
    EXPECT_EQ(t.hostScreen.notices, std::vector<Notice>{Notice::OpponentArrived});
    EXPECT_EQ(t.joinerScreen.notices, std::vector<Notice>{Notice::OpponentArrived});
}

// The host's player is told apart a joiner that left (cancel) and one whose seat was kept
// in vain, and a player who takes the free seat next arrives as new. The same program
// joins again after it left: its old seat's token is gone with the seat.
TEST(LanClients, TheHostHearsAJoinerLeaveOrNotComeBackAndTheNextArrivesAsNew) {
    PrivatePrefs prefs;
    double now = 0;   // the host's clock: the seat's time passes when the test says
    RecordingScreen hostScreen, joinerScreen;
    LanHost host{hostScreen, Untimed, [&] { return now; }};
    ASSERT_TRUE(host.Start(0, false));
    const std::string address = "127.0.0.1:" + std::to_string(host.Port());
    {
        LanJoiner first{joinerScreen, MakeWsTransport, SteadySeconds};
        ASSERT_TRUE(first.Join(address, 7777));
        ASSERT_TRUE(PumpUntil({&host, &first}, [&] { return hostScreen.Count(Notice::OpponentArrived) == 1; }));
        first.Leave();
        ASSERT_TRUE(PumpUntil({&host}, [&] { return hostScreen.Count(Notice::OpponentLeft) == 1; }));
    }
    EXPECT_EQ(hostScreen.notices.back(), Notice::OpponentLeft);
    EXPECT_TRUE(engine::PlayerPrefs::GetString("NetResume").empty()) << "a seat left on purpose is not taken up again";
    {
        LanJoiner second{joinerScreen, MakeWsTransport, SteadySeconds};
        ASSERT_TRUE(second.Join(address, 7777));
        ASSERT_TRUE(PumpUntil({&host, &second}, [&] { return hostScreen.Count(Notice::OpponentArrived) == 2; }))
            << "the next player arrives as new";
        EXPECT_FALSE(second.Ended());
    }   // its program ends without a word: the seat is kept for it
    ASSERT_TRUE(PumpUntil({&host}, [&] { return hostScreen.Count(Notice::OpponentAway) == 2; }));
    EXPECT_EQ(hostScreen.lastSeconds, 30);
    now += LanHost::kSeatSeconds + 1;
    ASSERT_TRUE(PumpUntil({&host}, [&] { return hostScreen.Count(Notice::OpponentNotBack) == 1; }));
    EXPECT_EQ(hostScreen.notices.back(), Notice::OpponentNotBack);
    EXPECT_EQ(hostScreen.Count(Notice::OpponentLeft), 1);
    EXPECT_FALSE(host.Ended());
}

TEST(LanClients, ACutConnectionIsTakenUpAgainWithItsTokenAndTheMatchGoesOn) {
    Table t;
    ASSERT_TRUE(t.host.Start(0, false));
    CuttableProxy network(t.host.Port());
    t.Seat(network.port());
    t.HostOpens();

    network.Cut();
    ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::ConnectionLost) == 1; }));
    ASSERT_TRUE(t.Pump([&] { return t.hostScreen.Count(Notice::OpponentAway) == 1; }));
    EXPECT_EQ(t.hostScreen.lastSeconds, 30);   // how long the seat is kept, for the countdown
    // Back in its seat: the whole match again, and its move goes through.
    ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::ConnectionBack) == 1 &&
                                    t.hostScreen.Count(Notice::OpponentBack) == 1; }));
    EXPECT_EQ(t.joinerScreen.shownMoves, 1);
    t.joiner.Lay({9, 9}, {10, 9});
    ASSERT_TRUE(t.Pump([&] { return t.hostScreen.moved.size() == 2; }));
    // Each situation said once; the arrival only when the opponent first came.
    EXPECT_EQ(t.joinerScreen.notices, (std::vector<Notice>{Notice::OpponentArrived, Notice::ConnectionLost, Notice::ConnectionBack}));
    EXPECT_EQ(t.hostScreen.notices, (std::vector<Notice>{Notice::OpponentArrived, Notice::OpponentAway, Notice::OpponentBack}));
    EXPECT_FALSE(t.joiner.Ended());
    EXPECT_FALSE(t.host.Ended());
}

// The joiner is on the board, the host not yet, when the link breaks: back in its seat the
// joiner is still on the board, and the first game starts as soon as the host is there too.
TEST(LanClients, AJoinerOnTheBoardBeforeTheCutStillStartsTheGameWhenTheHostComes) {
    Table t;
    ASSERT_TRUE(t.host.Start(0, false));
    CuttableProxy network(t.host.Port());
    ASSERT_TRUE(t.joiner.Join("127.0.0.1:" + std::to_string(network.port()), 7777));
    ASSERT_TRUE(t.Pump([&] { return t.hostScreen.Count(Notice::OpponentArrived) && t.joinerScreen.Count(Notice::OpponentArrived); }));
    t.joiner.OnBoard();
    ASSERT_TRUE(t.Pump([&] { return t.hostScreen.notices.size() >= 1 && t.joinerScreen.notices.size() >= 1; }));

    network.Cut();
    ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::ConnectionBack) == 1 &&
                                    t.hostScreen.Count(Notice::OpponentBack) == 1; }));
    t.host.OnBoard();
    ASSERT_TRUE(t.Pump([&] {
        return t.hostScreen.status == net::GameStatus::Playing && t.joinerScreen.status == net::GameStatus::Playing;
    })) << "host " << net::GameStatusName(t.hostScreen.status) << ", joiner " << net::GameStatusName(t.joinerScreen.status);
}

// The host still holds the joiner's old connection (a half-dead link) when the joiner comes
// back on a new one with its token: the token wins the seat, the old connection is closed.
TEST(LanClients, AResumeWhileTheOldConnectionIsStillOpenGetsTheSeatBack) {
    Table t;
    ASSERT_TRUE(t.host.Start(0, false));
    t.Seat(t.host.Port());
    t.host.Lay({7, 7}, {7, 8});
    ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.moved.size() == 1; }));

    net::WsClient comeback;
    comeback.Connect("127.0.0.1", t.host.Port());
    std::optional<net::StateMsg> state;
    std::string refused;
    bool sent = false;
    ASSERT_TRUE(PumpUntil({&t.host}, [&] {
        for (const net::NetEvent& e : comeback.Poll()) {
            if (e.kind == net::NetEvent::Kind::Opened && !sent) {
                comeback.Send(net::Encode(net::ResumeMsg{t.joiner.Connection().Token()}));
                sent = true;
            }
            if (e.kind != net::NetEvent::Kind::Message) continue;
            const net::Decoded d = net::Decode(e.text);
            if (const auto* s = d.ok() ? std::get_if<net::StateMsg>(&d.message()) : nullptr) state = *s;
            if (const auto* error = d.ok() ? std::get_if<net::ErrorMsg>(&d.message()) : nullptr) refused = error->message;
        }
        return state.has_value() || !refused.empty();
    }));
    ASSERT_TRUE(state) << refused;
    EXPECT_EQ(state->you, Side::O);
    EXPECT_EQ(state->moves.size(), 1u);
    // The old connection was closed: the first client sees its link break.
    ASSERT_TRUE(PumpUntil({&t.joiner}, [&] { return t.joinerScreen.Count(Notice::ConnectionLost) == 1; }));
    EXPECT_EQ(t.hostScreen.Count(Notice::OpponentAway), 0);   // the seat never stood empty
}

TEST(LanClients, ASecondJoinerIsRefusedAndTheHostGoingEndsTheFirst) {
    Table t;
    ASSERT_TRUE(t.host.Start(0, false));
    t.Seat(t.host.Port());

    // Another device: it holds no token of this match.
    engine::PlayerPrefs::DeleteKey("NetResume");
    RecordingScreen lateScreen;
    LanJoiner late(lateScreen, MakeWsTransport, SteadySeconds);
    ASSERT_TRUE(late.Join("127.0.0.1:" + std::to_string(t.host.Port()), 7777));
    ASSERT_TRUE(PumpUntil({&t.host, &t.joiner, &late}, [&] { return late.Ended(); }));
    EXPECT_EQ(late.EndNotice(), Notice::CannotConnect);
    EXPECT_FALSE(late.View().HasMatch());

    t.host.Leave();
    ASSERT_TRUE(PumpUntil({&t.joiner}, [&] { return t.joiner.Ended(); }));
    EXPECT_EQ(t.joiner.EndNotice(), Notice::MatchClosed);
}

TEST(LanJoiner, NoAddressAndAClosedPortEndAsCannotConnect) {
    PrivatePrefs prefs;
    RecordingScreen screen;
    LanJoiner joiner(screen, MakeWsTransport, SteadySeconds);
    EXPECT_FALSE(joiner.Join("host:99999", 7777));
    ASSERT_TRUE(joiner.Join("127.0.0.1:" + std::to_string(FreeLoopbackPort()), 7777));
    ASSERT_TRUE(PumpUntil({&joiner}, [&] { return joiner.Ended(); }));
    EXPECT_EQ(joiner.EndNotice(), Notice::CannotConnect);
}

// A host of the test's own that answers a join with one text.
void ServeOnce(net::WsServer& server, const std::string& answer, bool& sent) {
    for (const net::NetEvent& e : server.Poll())
        if (e.kind == net::NetEvent::Kind::Message && !sent) {
            server.Send(e.id, answer);
            sent = true;
        }
}

struct BrokenHost {
    const char* name;
    std::string answer;
};

TEST(LanJoiner, AHostThatSendsWhatNoMatchCanBeEndsItAsBroken) {
    // A state whose second move lies on the first.
    const std::string overlapping =
        net::Encode(net::StateMsg{"lan", "t", Untimed(), Side::O, true, 1, net::GameStatus::Playing, Side::X,
                                  {{1, Side::X, {7, 7}, {7, 8}}, {2, Side::O, {7, 7}, {8, 7}}}, {}, 0, 0, std::nullopt});
    const BrokenHost cases[] = {
        {"not json", "{\"type\": \"state\", "},
        {"an unknown message", R"({"type":"sing","v":1})"},
        {"moves that do not hold", overlapping},
    };
    for (const BrokenHost& c : cases) {
        SCOPED_TRACE(c.name);
        PrivatePrefs prefs;
        net::ServerOptions options;
        options.bindAddress = "127.0.0.1";
        net::WsServer server(options);
        server.Start();
        RecordingScreen screen;
        LanJoiner joiner(screen, MakeWsTransport, SteadySeconds);
        ASSERT_TRUE(joiner.Join("127.0.0.1:" + std::to_string(server.Port()), 7777));
        bool sent = false;
        ASSERT_TRUE(PumpUntil({&joiner}, [&] {
            ServeOnce(server, c.answer, sent);
            return joiner.Ended();
        }));
        EXPECT_EQ(joiner.EndNotice(), Notice::HostBroken);
        EXPECT_EQ(screen.moved.size(), 0u);
        EXPECT_EQ(screen.shownMoves, 0);
    }
}


// The joiner's link stays down past the seat's 30 s, and the host's player lays a domino
// the joiner never hears of. When the link is back the joiner ends as the host decided:
// the same board, the same stopped clocks, lost by abandonment, shown once; in its seat
// again when it is still free, told how its game ended and let go when another player
// took it meanwhile. The host's clock is wound on by hand past the seat's time.
TEST(LanClients, AJoinerBackAfterItsSeatExpiredEndsAsTheHostDecided) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another player took the seat" : "the seat is still free");
        PrivatePrefs prefs;
        RecordingScreen hostScreen, joinerScreen;
        double wound = 0;
        LanHost host{hostScreen, Untimed, [&] { return SteadySeconds() + wound; }};
        LanJoiner joiner{joinerScreen, MakeWsTransport, SteadySeconds};
        ASSERT_TRUE(host.Start(0, false));
        CuttableProxy network(host.Port());
        ASSERT_TRUE(joiner.Join("127.0.0.1:" + std::to_string(network.port()), 7777));
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joinerScreen.Count(Notice::OpponentArrived) == 1; }));
        host.OnBoard();
        joiner.OnBoard();
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joinerScreen.status == net::GameStatus::Playing; }));
        host.Lay({7, 7}, {7, 8});
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joinerScreen.moved.size() == 1; }));
        joiner.Lay({9, 9}, {10, 9});
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return hostScreen.moved.size() == 2; }));

        network.Down();
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] {
            return hostScreen.Count(Notice::OpponentAway) == 1 && joinerScreen.Count(Notice::ConnectionLost) == 1;
        }));
        host.Lay({3, 3}, {3, 4});   // never reaches the joiner
        ASSERT_TRUE(PumpUntil({&host}, [&] { return hostScreen.moved.size() == 3; }));
        wound = ConnectionClient::kSeatSeconds + 1;
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return hostScreen.over.size() == 1; }));
        EXPECT_EQ(hostScreen.over[0].reason, net::EndReason::Abandon);

        PrivatePrefs otherDevice;
        RecordingScreen otherScreen;
        std::optional<LanJoiner> other;
        if (taken) {
            other.emplace(otherScreen, MakeWsTransport, SteadySeconds);
            ASSERT_TRUE(other->Join("127.0.0.1:" + std::to_string(host.Port()), 7777));
            ASSERT_TRUE(PumpUntil({&host, &*other}, [&] { return otherScreen.status == net::GameStatus::Over; }));
        }
        network.Up();
        ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return !joinerScreen.over.empty(); }, std::chrono::seconds(90)));
        ExpectTheEndDecided(joiner.View().Match(), host.View().Match(), 3);
        EXPECT_EQ(joinerScreen.over.size(), 1u);
        if (taken) {
            ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return joiner.Ended(); }));
            EXPECT_EQ(joiner.EndNotice(), std::nullopt);   // the end of its game was the last word
        } else {
            ASSERT_TRUE(PumpUntil({&host, &joiner}, [&] { return hostScreen.Count(Notice::OpponentBack) == 1; }));
            EXPECT_FALSE(joiner.Ended());
        }
        EXPECT_EQ(joinerScreen.Count(Notice::ConnectionLost), 1);
    }
}


// The joiner lays its domino while its link is down. When the seat is back the domino goes
// to the host once and is confirmed; when the game ended meanwhile (the host's player gave
// up), the joiner is told that its domino was not laid.
TEST(LanClients, ADominoLaidWhileTheLinkIsDownGoesOnceTheSeatIsBackOrIsToldLost) {
    for (const bool endedMeanwhile : {false, true}) {
        SCOPED_TRACE(endedMeanwhile ? "the game ended meanwhile" : "the game goes on");
        Table t;
        ASSERT_TRUE(t.host.Start(0, false));
        CuttableProxy network(t.host.Port());
        t.Seat(network.port());
        t.HostOpens();

        network.Down();
        ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::ConnectionLost) == 1; }));
        t.joiner.Lay({9, 9}, {10, 9});
        EXPECT_TRUE(t.joiner.View().MoveInFlight());
        if (endedMeanwhile) {
            t.host.ToHost(net::ResignMsg{});
            ASSERT_EQ(t.hostScreen.over.size(), 1u);
        }
        network.Up();
        ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::ConnectionBack) == 1; }));
        if (endedMeanwhile) {
            ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.Count(Notice::MoveNotLaid) == 1; }));
            EXPECT_EQ(t.joiner.View().Match()->MoveCount(), 1);
            EXPECT_EQ(t.joinerScreen.over.size(), 1u);   // the end, with its reason
            EXPECT_EQ(t.hostScreen.moved.size(), 1u);
        } else {
            ASSERT_TRUE(t.Pump([&] { return t.joinerScreen.moved.size() == 2; }));
            EXPECT_EQ(t.joinerScreen.moved[1].by, Side::O);
            EXPECT_EQ(t.joinerScreen.moved[1].x, (net::Cell{9, 9}));
            EXPECT_FALSE(t.joiner.View().MoveInFlight());
            EXPECT_EQ(t.joinerScreen.Count(Notice::MoveNotLaid), 0);
        }
        // Sent once: a second copy would be refused and cut the connection again.
        ASSERT_TRUE(t.Pump([&] { return t.hostScreen.Count(Notice::OpponentBack) == 1; }));
        for (int i = 0; i < 50; ++i) t.Pump([] { return true; });
        EXPECT_EQ(t.hostScreen.moved.size(), endedMeanwhile ? 1u : 2u);
        EXPECT_EQ(t.joinerScreen.Count(Notice::ConnectionLost), 1);
        EXPECT_FALSE(t.joiner.Ended());
    }
}

}  // namespace
}  // namespace qel::test
