// A real LAN host (the qel program, headless) facing broken and hostile peers, a joiner
// killed in the middle of a game, and a join to a port where nobody listens.
#include "net/Protocol.h"
#include "net/Transport.h"
#include "tests/connection/LanScripts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CuttableProxy.h"
#include "tests/support/QelProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

namespace qel::test {
namespace {

using namespace std::chrono_literals;
using net::NetEvent;

// A hand-driven peer speaking the protocol (or not) to the host.
class Peer {
public:
    explicit Peer(std::uint16_t port, std::size_t maxBytes = net::kMaxMessageBytes) : port_(port) {
        net::ClientOptions options;
        options.maxMessageBytes = maxBytes;
        client_ = std::make_unique<net::WsClient>(options);
        client_->Connect("127.0.0.1", port_);
    }
    bool Opened() { return Next(NetEvent::Kind::Opened).has_value(); }
    void Send(const std::string& text) { client_->Send(text); }
    void Send(const net::Message& m) { client_->Send(net::Encode(m)); }
    // The next message of this type (others are skipped), within a generous limit.
    template <class T>
    std::optional<T> Expect() {
        while (auto event = Next(NetEvent::Kind::Message)) {
            const net::Decoded d = net::Decode(event->text);
            if (d.ok())
                if (const auto* m = std::get_if<T>(&d.message())) return *m;
        }
        return std::nullopt;
    }
    bool Closed() { return Next(NetEvent::Kind::Closed).has_value(); }

private:
    std::optional<NetEvent> Next(NetEvent::Kind kind) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < end) {
            while (!seen_.empty()) {
                NetEvent e = std::move(seen_.front());
                seen_.erase(seen_.begin());
                if (e.kind == kind) return e;
                if (e.kind == NetEvent::Kind::Closed || e.kind == NetEvent::Kind::Failed) {
                    closed_ = true;  // the end counts as closed; nothing else comes after it
                    if (kind == NetEvent::Kind::Closed) return e;
                    return std::nullopt;
                }
            }
            if (closed_ && kind == NetEvent::Kind::Closed) return NetEvent{NetEvent::Kind::Closed, 0, {}, {}};
            for (NetEvent& e : client_->Wait(50ms)) seen_.push_back(std::move(e));
        }
        return std::nullopt;
    }

    std::uint16_t port_;
    std::unique_ptr<net::WsClient> client_;
    std::vector<NetEvent> seen_;
    bool closed_ = false;
};

// Raw bytes on a plain TCP connection; true when the host closes it.
bool RawGarbageIsClosed(std::uint16_t port) {
    const int fd = test::ConnectToLoopback(port);
    if (fd < 0) return false;
    const char garbage[] = "\x16\x03\x01\xff\xff garbage that is no HTTP request\r\n\r\n";
    [[maybe_unused]] auto sent = ::send(fd, garbage, sizeof garbage, MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    bool closed = false;
    const auto end = std::chrono::steady_clock::now() + 30s;
    char buffer[512];
    while (!closed && std::chrono::steady_clock::now() < end) {
        if (::poll(&p, 1, 100) > 0) closed = ::recv(fd, buffer, sizeof buffer, 0) <= 0;
    }
    ::close(fd);
    return closed;
}

std::string JoinText(int version) {
    return "{\"v\":" + std::to_string(version) + ",\"type\":\"join\",\"name\":\"\"}";
}

TEST(LanHost, RefusesBrokenAndHostilePeersAndServesTheNextJoiner) {
    std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\npress BtnNewGame\n" +
                       Lay(4, 4, 0) + WaitPieces(2, 120) + "wait BtnNewGame active true 120\nquit\n";
    QelProcess hostRun(QEL_BINARY, "fault-host");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();

    EXPECT_TRUE(RawGarbageIsClosed(port));

    {
        Peer garbage(port);
        ASSERT_TRUE(garbage.Opened());
        garbage.Send(std::string("\x01\x02 not json"));
        const auto error = garbage.Expect<net::ErrorMsg>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, net::ErrorCode::BadMessage);
        EXPECT_TRUE(garbage.Closed());
    }
    {
        Peer flood(port, 20 * 1024 * 1024);
        ASSERT_TRUE(flood.Opened());
        flood.Send(std::string(10 * 1024 * 1024, '{'));
        EXPECT_TRUE(flood.Closed());
    }
    for (const auto& [text, code] : {std::pair{JoinText(2), net::ErrorCode::BadVersion},
                                     std::pair{std::string("{\"v\":1,\"type\":\"teleport\"}"), net::ErrorCode::UnknownType}}) {
        Peer peer(port);
        ASSERT_TRUE(peer.Opened());
        peer.Send(text);
        const auto error = peer.Expect<net::ErrorMsg>();
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->code, code) << text;
        EXPECT_TRUE(peer.Closed()) << text;
    }

    // The next joiner is served: it gets a seat, the host's player sees it and lays X's
    // first domino.
    std::string token;
    {
        Peer joiner(port);
        ASSERT_TRUE(joiner.Opened());
        joiner.Send(JoinText(1));
        const auto state = joiner.Expect<net::StateMsg>();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->you, net::Side::O);
        token = state->token;
        joiner.Send(net::ReadyMsg{});
        const auto first = joiner.Expect<net::MovedMsg>();
        ASSERT_TRUE(first) << hostRun.Output();
        EXPECT_EQ(first->move.by, net::Side::X);
        joiner.Send(net::MoveMsg{1, 2, {5, 0}, {6, 0}});  // onto the X half just laid
        const auto error = joiner.Expect<net::ErrorMsg>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, net::ErrorCode::CellTaken);
        EXPECT_TRUE(joiner.Closed());
    }
    {
        Peer back(port);
        ASSERT_TRUE(back.Opened());
        back.Send(net::ResumeMsg{token});
        const auto state = back.Expect<net::StateMsg>();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->moves.size(), 1u);  // nothing of the refused move reached the board
        back.Send(net::MoveMsg{1, 2, {10, 0}, {10, 1}});
        back.Send(net::MoveMsg{1, 3, {12, 0}, {12, 1}});  // X's turn now: out of turn
        const auto moved = back.Expect<net::MovedMsg>();
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->move.n, 2);
        const auto error = back.Expect<net::ErrorMsg>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, net::ErrorCode::NotYourTurn);
        EXPECT_TRUE(back.Closed());
    }
    {
        Peer again(port);
        ASSERT_TRUE(again.Opened());
        again.Send(net::ResumeMsg{token});
        const auto state = again.Expect<net::StateMsg>();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->moves.size(), 2u);
        // Leaving for good loses the running game; the host's player sees the win.
        again.Send(net::CancelMsg{});
        EXPECT_EQ(hostRun.Wait(120s), 0) << hostRun.AllOutput();
    }
    const std::string log = hostRun.Output();
    for (const char* code : {"bad-message", "bad-version", "unknown-type", "not-your-turn", "cell-taken"})
        EXPECT_NE(log.find(std::string("refused a LAN peer: ") + code), std::string::npos) << code << "\n" << log;
}

TEST(LanHost, AJoinerKilledMidGameRejoinsAndTheMatchGoesOnWithItsMovesAndClocks) {
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\npress BtnNewGame\n" +
                             Lay(4, 4, 0) + WaitPieces(2, 120) + Lay(3, 5, 1) + WaitPieces(4, 120) + "frames 10\nquit\n";
    const std::string firstJoiner = std::string(kToLanMenu) + JoinAt("127.0.0.1") + "answer OK 60\npress BtnNewGame\n" +
                                    WaitPieces(1) + Lay(2, 10, 0) + WaitPieces(3) + "wait TxtScore text never 300\n";
    // Started again, the LAN menu takes its seat up by itself (nothing typed, nothing
    // pressed but Play) and finds the game under way: no arrival to announce.
    const std::string rejoin = std::string(kToLanMenu) + "wait TextNetClient text Disconnect 30\npress BtnNewGame\n" +
                               WaitPieces(3) + Lay(2, 10, 2) + WaitPieces(4) + "frames 30\nquit\n";
    QelProcess hostRun(QEL_BINARY, "kill-host"), joinerRun(QEL_BINARY, "kill-join");
    const std::uint16_t port = StartLanHost(hostRun, host);
    ASSERT_NE(port, 0) << hostRun.AllOutput();
    const std::vector<std::string> args = {"--port", std::to_string(port)};
    joinerRun.Start(firstJoiner, args);
    ASSERT_TRUE(joinerRun.WaitForOutput("board after move 3 of game 1", 120s)) << joinerRun.AllOutput() << hostRun.AllOutput();
    joinerRun.Kill();
    std::this_thread::sleep_for(1s);  // the joiner's clock (O to move) runs on meanwhile
    joinerRun.Start(rejoin, args);
    EXPECT_EQ(joinerRun.Wait(120s), 0) << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    EXPECT_EQ(hostRun.Wait(60s), 0) << hostRun.AllOutput();

    // The second run took the seat back with the kept token: the same game, three moves,
    // and O's clock charged for the time it was away.
    static const std::regex state(R"(match state: game 1, playing, 3 moves, clocks x (\d+) ms o (\d+) ms)");
    std::smatch m;
    const std::string second = joinerRun.Output();
    ASSERT_TRUE(std::regex_search(second, m, state)) << second;
    EXPECT_GE(std::stoll(m[2]), 900);
    EXPECT_NE(second.find("taking up the LAN game this program was in, at 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << second;
    // Its move after the return reached the host's board.
    EXPECT_NE(hostRun.Output().find("board after move 4 of game 1"), std::string::npos) << hostRun.Output();
}

TEST(LanJoin, ASilentHostAndAClosedPortShowTheConnectErrorWhileTheMenuAnswers) {
    SilentListener silent;
    const std::uint16_t closed = FreeLoopbackPort();
    const std::string script =
        std::string(kToLanMenu) + JoinAt("127.0.0.1:" + std::to_string(silent.port)) +
        // While the connection hangs the menu answers: Disconnect takes the attempt back.
        "expect TextNetClient text Disconnect\nframes 10\npress BtnNetClient\nexpect TextNetClient text Join\n"
        // Tried again, the silent host is given up after a few seconds with the error box.
        "press BtnNetClient\nexpect TextNetClient text Disconnect\nanswer OK 30\nexpect TextNetClient text Join\n" +
        JoinAt("127.0.0.1:" + std::to_string(closed)) + "answer OK 30\nexpect TextNetClient text Join\n"
        "expect BtnNetHost active true\nquit\n";
    QelProcess run(QEL_BINARY, "no-host");
    run.Start(script, {});
    EXPECT_EQ(run.Wait(90s), 0) << run.AllOutput();
    const std::string out = run.Output();
    EXPECT_NE(out.find("cannot join the LAN game at 127.0.0.1:" + std::to_string(silent.port) + ": no answer in time"),
              std::string::npos) << out;
    EXPECT_NE(out.find("cannot join the LAN game at 127.0.0.1:" + std::to_string(closed)), std::string::npos) << out;
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

TEST(LanJoin, ALostConnectionIsToldAndTheJoinerReconnectsByItselfToTheSameGame) {
    // The opponent's drop and return show over the board; no box stops the game.
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\npress BtnNewGame\n" +
                             Lay(4, 4, 0) + WaitPieces(2, 120) +
                             // It lays again once the opponent has dropped and come back.
                             "wait Banner active true 60\nwait Banner active false 60\n" + Lay(3, 5, 1) +
                             WaitPieces(4, 120) + "frames 10\nquit\n";
    QelProcess hostRun(QEL_BINARY, "drop-host"), joinerRun(QEL_BINARY, "drop-join");
    const std::uint16_t hostPort = StartLanHost(hostRun, host);
    ASSERT_NE(hostPort, 0) << hostRun.AllOutput();
    CuttableProxy network(hostPort);
    // The joiner connects through the network that will drop.
    const std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1:" + std::to_string(network.port())) +
                               "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) + Lay(2, 10, 0) +
                               "wait TxtScore text 2 30\n" +  // the board stays as it was
                               WaitPieces(3, 120) + Lay(2, 10, 2) + WaitPieces(4) + "frames 30\nquit\n";
    joinerRun.Start(joiner, {});
    ASSERT_TRUE(hostRun.WaitForOutput("board after move 2 of game 1", 120s)) << hostRun.AllOutput() << joinerRun.AllOutput();
    network.Cut();
    EXPECT_EQ(joinerRun.Wait(120s), 0) << joinerRun.AllOutput() << "\nhost:\n" << hostRun.AllOutput();
    EXPECT_EQ(hostRun.Wait(60s), 0) << hostRun.AllOutput() << "\njoiner:\n" << joinerRun.AllOutput();
    const std::string out = joinerRun.Output();
    EXPECT_NE(out.find("the connection to the host was lost"), std::string::npos) << out;
    EXPECT_NE(out.find("match state: game 1, playing, 2 moves"), std::string::npos) << out;
    EXPECT_NE(hostRun.Output().find("board after move 4 of game 1"), std::string::npos);
    // Each side is told what happened, once: our connection, the other side's.
    for (const char* said : {"told the player: connection-lost", "told the player: connection-back"})
        EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
    const std::string hostSaid = hostRun.Output();
    for (const char* said : {"told the player: opponent-away", "told the player: opponent-back"})
        EXPECT_NE(hostSaid.find(said), std::string::npos) << said << "\n" << hostSaid;
    EXPECT_EQ(hostSaid.find("told the player: opponent-arrived"), hostSaid.rfind("told the player: opponent-arrived"));
}

// The joiner lays its domino while its link is down: it stays on the board, pending, the
// counter at the host's three. Meanwhile the host's player gives the game up. Once the link
// is back the joiner hears the end, its domino leaves the board, and it is told in words
// that it was not laid, under the end's own message.
TEST(LanJoin, ADominoLaidWhileTheLinkIsDownIsPendingAndToldNotLaidWhenTheGameEndedMeanwhile) {
    const auto marks = std::filesystem::temp_directory_path() / ("qel-lost-move-" + std::to_string(::getpid()));
    std::filesystem::create_directories(marks);
    // Each side marks when the start's notice has gone from over its board: the link is cut
    // after both, so the next notice either sees is the cut's.
    const auto hostReady = marks / "host.png", joinerReady = marks / "joiner.png", pendingShown = marks / "pending.png";
    // The host leaves the board with Back and Yes once its opponent is away, then stays.
    const std::string host = std::string(kToLanMenu) + kHostFiveMinutes + "answer OK 120\npress BtnNewGame\n" + Lay(4, 4, 0) +
                             WaitPieces(2, 120) + Lay(3, 5, 1) + WaitPieces(3, 120) + "wait Banner active false 60\nshot " +
                             hostReady.string() + "\nwait Banner active true 120\npress BtnBack\nanswer Yes 10\n"
                             "box no such box 300\n";
    QelProcess hostRun(QEL_BINARY, "lost-move-host"), joinerRun(QEL_BINARY, "lost-move-join");
    const std::uint16_t hostPort = StartLanHost(hostRun, host);
    ASSERT_NE(hostPort, 0) << hostRun.AllOutput();
    CuttableProxy network(hostPort);
    const std::string joiner = std::string(kToLanMenu) + JoinAt("127.0.0.1:" + std::to_string(network.port())) +
                               "answer OK 60\npress BtnNewGame\n" + WaitPieces(1) + Lay(2, 10, 0) + WaitPieces(3, 120) +
                               "wait Banner active false 60\nshot " + joinerReady.string() +
                               "\nwait Banner active true 120\n" + Lay(2, 10, 2) +
                               "expect PendingDomino active true\nexpect TxtScore text 3\nshot " + pendingShown.string() +
                               "\nbox Your last domino was not laid 120\nexpect PendingDomino active false\n"
                               "expect TxtScore text 3\nanswer OK 10\nwait BtnNewGame active true 30\nquit\n";
    joinerRun.Start(joiner, {});
    const bool ready = WaitUntil([&] {
        return (std::filesystem::exists(hostReady) && std::filesystem::exists(joinerReady)) || !joinerRun.Running() ||
               !hostRun.Running();
    }, 120s) && std::filesystem::exists(hostReady) && std::filesystem::exists(joinerReady);
    network.Down();
    const bool ended = ready && hostRun.WaitForOutput("end of game 1: resign", 120s);
    const bool laid = ended && WaitUntil([&] { return std::filesystem::exists(pendingShown) || !joinerRun.Running(); }, 120s) &&
                      std::filesystem::exists(pendingShown);
    network.Up();
    const auto joinerExit = joinerRun.Wait(120s);
    hostRun.Kill();
    std::filesystem::remove_all(marks);
    const std::string both = "joiner:\n" + joinerRun.AllOutput() + "\nhost:\n" + hostRun.AllOutput();
    ASSERT_TRUE(ready) << both;
    ASSERT_TRUE(ended) << both;
    ASSERT_TRUE(laid) << both;
    EXPECT_EQ(joinerExit, 0) << both;
    const std::string out = joinerRun.Output();
    EXPECT_NE(out.find("told the player: move-not-laid"), std::string::npos) << out;
    EXPECT_NE(out.find("end of game 1: resign, won by o, 3 moves"), std::string::npos) << out;
    EXPECT_EQ(hostRun.Output().find("board after move 4"), std::string::npos) << "the host never laid it";
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// Going back to the start menu leaves the LAN game: the host stops listening.
TEST(LanHost, LeavingTheLanMenuStopsHosting) {
    const std::uint16_t port = FreeLoopbackPort();
    const std::string script = std::string(kToLanMenu) + kHostFiveMinutes +
                               "press BtnMainMenu\nframes 3\nexpect-scene StartMenu\nframes 3\n" + kToLanMenu +
                               "expect TextNetHost text Create game\nquit\n";
    QelProcess run(QEL_BINARY, "leave-host");
    run.Start(script, {"--port", std::to_string(port)});
    EXPECT_EQ(run.Wait(60s), 0) << run.AllOutput();
    EXPECT_NE(run.Output().find("the LAN game was left for the scene 'StartMenu'"), std::string::npos) << run.Output();
    Peer late(port);
    EXPECT_FALSE(late.Opened());
}

}  // namespace
}  // namespace qel::test
