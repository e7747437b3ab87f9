// qel-server against broken and hostile clients: each is refused or closed, and a match
// played beside them on the same server finishes normally.
#include "tests/server/ServerTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;

// A match beside the fault: started before it, finished after it.
class BesideAFault : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY, ServerArgs());
        beside = StartMatch(server->port(), "beside");
        PlayMoves(beside, 0, 4);
    }
    void TearDown() override {
        PlayToTheEnd(beside, 4);
        EXPECT_TRUE(server->Running()) << server->Log();
    }
    virtual std::vector<std::string> ServerArgs() { return {}; }
    std::unique_ptr<ServerProcess> server;
    Seated beside;
};

TEST_F(BesideAFault, GarbageIsRefusedAndClosed) {
    // A text frame that is not UTF-8 is closed by the WebSocket layer itself, unanswered.
    struct Case { std::string text; std::optional<net::ErrorCode> code; };
    for (const Case& c : {Case{"not json at all", net::ErrorCode::BadMessage}, Case{"[1,2,3]", net::ErrorCode::BadMessage},
                          Case{R"({"v":2,"type":"list"})", net::ErrorCode::BadVersion},
                          Case{R"({"v":1,"type":"explode"})", net::ErrorCode::UnknownType},
                          Case{R"({"v":1,"type":"move","game":1,"n":"one","x":[0,0],"o":[0,1]})", net::ErrorCode::BadMessage},
                          Case{std::string("{\"v\":1,\"type\":\"list\"\xff\xfe}"), std::nullopt}}) {
        ProtocolPlayer p(server->port());
        p.SendText(c.text);
        if (c.code) {
            auto refused = p.Next<net::ErrorMsg>();
            ASSERT_TRUE(refused) << c.text;
            EXPECT_EQ(refused->code, *c.code) << c.text;
        }
        EXPECT_TRUE(p.WaitClosed()) << c.text;
    }
}

TEST_F(BesideAFault, AnOversizedMessageClosesTheConnection) {
    ProtocolPlayer p(server->port());
    p.SendText(R"({"v":1,"type":"create","name":")" + std::string(200'000, 'a') + R"(","options":{}})");
    EXPECT_TRUE(p.WaitClosed());
}

// With and without passwords: hashing one is slow by design, and happens beside the
// server's loop, so the match beside plays on while the flood is hashed.
class CreateFlood : public BesideAFault, public ::testing::WithParamInterface<std::string> {};

TEST_P(CreateFlood, IsCutOff) {
    ProtocolPlayer p(server->port());
    int created = 0;
    for (int i = 0; i < 100 && !p.closed(); ++i) {
        p.Send(net::CreateMsg{"flood " + std::to_string(i), GetParam(), Options()});
        if (!p.Next<net::CreatedMsg>(30s)) break;
        ++created;
        p.Send(net::CancelMsg{});
    }
    EXPECT_TRUE(p.WaitClosed());
    EXPECT_LE(created, 16);
    EXPECT_GE(created, 1);
    ProtocolPlayer other(server->port());
    other.Send(net::ListMsg{});
    auto list = other.Next<net::MatchesMsg>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->matches.empty()) << "every flooded match was cancelled or closed";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPassword, CreateFlood, ::testing::Values(std::string(), std::string("pw")),
                         [](const auto& info) { return info.param.empty() ? std::string("Open") : std::string("Locked"); });

TEST_F(BesideAFault, MovesOutOfTurnAndOnTakenCellsAreRefusedAndCloseTheSender) {
    Seated s = StartMatch(server->port(), "cheat");
    // O moves while X is to move.
    s.joiner->Send(net::MoveMsg{1, 1, {0, 0}, {0, 1}});
    auto refused = s.joiner->Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::NotYourTurn);
    EXPECT_TRUE(s.joiner->WaitClosed());
    // It comes back with its token; the board is untouched.
    s.joiner = std::make_unique<ProtocolPlayer>(server->port());
    s.joiner->Send(net::ResumeMsg{s.joinerToken});
    auto state = s.joiner->Next<net::StateMsg>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->moves.empty());

    PlayMoves(s, 0, 1);   // X lays (5,0)-(6,0)
    s.joiner->Send(net::MoveMsg{1, 2, {6, 0}, {7, 0}});   // onto X's O half
    refused = s.joiner->Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::CellTaken);
    EXPECT_TRUE(s.joiner->WaitClosed());
    s.joiner = std::make_unique<ProtocolPlayer>(server->port());
    s.joiner->Send(net::ResumeMsg{s.joinerToken});
    state = s.joiner->Next<net::StateMsg>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->moves.size(), 1u);
    PlayToTheEnd(s, 1);
}

TEST_F(BesideAFault, AMoveOfANumberAlreadyPlayedIsRefused) {
    Seated s = StartMatch(server->port(), "replay");
    PlayMoves(s, 0, 2);
    s.creator->Send(XWinsInNine()[0]);   // move 1 again
    auto refused = s.creator->Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::WrongMoveNumber);
}

TEST_F(BesideAFault, ANameThatHidesOrReordersTextIsRefused) {
    struct Case { std::string name; bool plain; };
    for (const Case& c : {Case{"tab\there", false}, Case{"bell\x07", false}, Case{"c1 \xc2\x85", false},
                          Case{"evil\xe2\x80\xaegnp.exe", false},      // right-to-left override
                          Case{"zero\xe2\x80\x8bwidth", false}, Case{"isolate\xe2\x81\xa6x", false},
                          Case{"\xef\xbb\xbf" "bom", false}, Case{"Caf\xc3\xa9 \xe2\x99\x9e", true},
                          Case{"\xd0\x9c\xd0\xb0\xd1\x82\xd1\x87", true}}) {
        ProtocolPlayer p(server->port());
        p.Send(net::CreateMsg{c.name, "", Options()});
        if (c.plain) {
            EXPECT_TRUE(p.Next<net::CreatedMsg>()) << c.name;
            p.Send(net::CancelMsg{});
            continue;
        }
        auto refused = p.Next<net::ErrorMsg>();
        ASSERT_TRUE(refused) << c.name;
        EXPECT_EQ(refused->code, net::ErrorCode::BadMessage) << c.name;
    }
}

// One address may keep only so many matches waiting in the lobby, however many connections
// it opens one after another (a creator that goes keeps its match listed while its seat is
// held); one that leaves the lobby makes room for another.
TEST_F(BesideAFault, OpenMatchesAreCountedPerAddressAcrossConnections) {
    int created = 0;
    std::string firstToken;
    for (int i = 0; i < 20; ++i) {
        ProtocolPlayer creator(server->port());
        creator.Send(net::CreateMsg{"open " + std::to_string(i), "", Options()});
        const auto answer = creator.NextAny(30s);
        ASSERT_TRUE(answer);
        if (const auto* made = std::get_if<net::CreatedMsg>(&*answer)) {
            ++created;
            if (firstToken.empty()) firstToken = made->token;
        } else {
            EXPECT_EQ(std::get<net::ErrorMsg>(*answer).code, net::ErrorCode::TooMany) << net::Encode(*answer);
        }
    }   // each creator goes: its match stays, its seat held
    EXPECT_EQ(created, 16);
    ProtocolPlayer back(server->port());
    back.Send(net::ResumeMsg{firstToken});
    ASSERT_TRUE(back.Next<net::StateMsg>());
    back.Send(net::CancelMsg{});
    ASSERT_TRUE(server->LogHas("match 'open 0' closed"));
    ProtocolPlayer another(server->port());
    another.Send(net::CreateMsg{"one more", "", Options()});
    EXPECT_TRUE(another.Next<net::CreatedMsg>());
}

// Wrong passwords slow down their address, not their connection: guesses sent at once over
// many connections are answered one after another, further and further apart.
TEST_F(BesideAFault, PasswordGuessesAreSlowedPerAddressAcrossConnections) {
    ProtocolPlayer owner(server->port());
    owner.Send(net::CreateMsg{"locked", "right", Options()});
    ASSERT_TRUE(owner.Next<net::CreatedMsg>(60s));
    std::vector<std::unique_ptr<ProtocolPlayer>> guessers;
    for (int i = 0; i < 5; ++i) guessers.push_back(std::make_unique<ProtocolPlayer>(server->port()));
    for (auto& g : guessers) g->Send(net::JoinMsg{"locked", "wrong"});
    std::vector<std::chrono::steady_clock::time_point> answered;
    std::vector<bool> heard(guessers.size(), false);
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (answered.size() < guessers.size() && std::chrono::steady_clock::now() < end)
        for (std::size_t i = 0; i < guessers.size(); ++i) {
            if (heard[i]) continue;
            const auto m = guessers[i]->NextAny(10ms);
            if (!m) continue;
            heard[i] = true;
            answered.push_back(std::chrono::steady_clock::now());
            const auto* refused = std::get_if<net::ErrorMsg>(&*m);
            ASSERT_TRUE(refused) << net::Encode(*m);
            EXPECT_EQ(refused->code, net::ErrorCode::WrongPassword);
        }
    ASSERT_EQ(answered.size(), guessers.size());
    // After the second wrong guess each waits 0.5 s, 1 s, 2 s: 3.5 s at least between the first and the last.
    const auto spread = *std::max_element(answered.begin(), answered.end()) - *std::min_element(answered.begin(), answered.end());
    EXPECT_GE(spread, 3400ms);
}

// Raw TCP connections that never speak: the server takes a few from one address, turns
// the rest away, and closes those it took when their handshake does not come.
class IdleFlood : public BesideAFault {
protected:
    std::vector<std::string> ServerArgs() override { return {"--connections-per-address", "8"}; }
};

int ConnectRaw(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True once the server has closed this socket (end of stream or reset).
bool ClosedByServer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// The protocol is text: a binary frame, even one holding a valid message, closes its
// connection unanswered, as the LAN host's (one transport for both) does.
TEST_F(BesideAFault, ABinaryFrameClosesTheConnection) {
    const int fd = ConnectRaw(server->port());
    ASSERT_GE(fd, 0);
    const std::string upgrade =
        "GET /qel HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ASSERT_EQ(send(fd, upgrade.data(), upgrade.size(), 0), static_cast<ssize_t>(upgrade.size()));
    std::string response;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (response.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char chunk[512];
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        response.append(chunk, static_cast<std::size_t>(got));
    }
    ASSERT_NE(response.find(" 101 "), std::string::npos) << response;
    // One masked binary frame (opcode 2) carrying a well-formed list request.
    const std::string payload = net::Encode(net::ListMsg{});
    const unsigned char mask[4] = {1, 2, 3, 4};
    std::string frame{static_cast<char>(0x82), static_cast<char>(0x80 | payload.size())};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i) frame.push_back(static_cast<char>(payload[i] ^ mask[i % 4]));
    ASSERT_EQ(send(fd, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
    EXPECT_TRUE(qel::test::WaitUntil([&] { return ClosedByServer(fd); }, 30s));
    close(fd);
    EXPECT_TRUE(server->LogHas("a binary frame"));
}

TEST_F(IdleFlood, AThousandIdleConnectionsFromOneAddressAreTurnedAwayOrClosed) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> sockets;
    for (int i = 0; i < 1000; ++i)
        if (const int fd = ConnectRaw(server->port()); fd >= 0) sockets.push_back(fd);
    ASSERT_GT(sockets.size(), 900u) << "the kernel took the connections; the server decides";
    // The handshake limit is 10 s: allow for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + 60s;
    std::size_t closed = 0;
    std::vector<bool> seen(sockets.size(), false);
    while (closed < sockets.size() && std::chrono::steady_clock::now() < end) {
        for (std::size_t i = 0; i < sockets.size(); ++i)
            if (!seen[i] && ClosedByServer(sockets[i])) {
                seen[i] = true;
                ++closed;
            }
        std::this_thread::sleep_for(50ms);
    }
    for (int fd : sockets) close(fd);
    EXPECT_EQ(closed, sockets.size()) << "every idle connection ends";
}

}  // namespace
}  // namespace qel::server::test
