/*
 * Runs WsServer and WsClient against each other over loopback and checks the events each side
 * reports, then checks the address helpers against tables of text. A connection test sets its
 * options, starts the server, reads the port back, connects, and waits on either side for an event
 * of a given kind. The port is known only after Start, and the id needed to answer or close a
 * connection comes from the server's events. Servers and clients are local to each test, so no
 * connection outlives it.
 */
#include "net/Transport.h"
#include "tests/net/WaitForEvent.h"
#include "tests/support/Loopback.h"

#include <gtest/gtest.h>


#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qel::net {
namespace {

using namespace std::chrono_literals;
using Kind = NetEvent::Kind;

// Holds no state. The options are returned by value, so a test can tighten a limit or set a port
// before it makes its server, without affecting another test.
struct TransportFixture : ::testing::Test {
    ServerOptions Loopback() {
        ServerOptions o;
        o.bindAddress = "127.0.0.1";
        return o;
    }
};

TEST_F(TransportFixture, AMessageGoesThereAndBackAndTheCloseIsSeenOnBothSides) {
    WsServer server(Loopback());
    server.Start();
    ASSERT_NE(server.Port(), 0);
    WsClient client;
    client.Connect("127.0.0.1", server.Port());
    std::vector<NetEvent> serverSeen, clientSeen;
    ASSERT_TRUE(WaitFor(client, clientSeen, Kind::Opened));
    const auto opened = WaitFor(server, serverSeen, Kind::Opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->peer, "127.0.0.1");

    client.Send("ping text");
    const auto got = WaitFor(server, serverSeen, Kind::Message);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "ping text");
    EXPECT_EQ(got->id, opened->id);
    server.Send(got->id, "answer");
    const auto answer = WaitFor(client, clientSeen, Kind::Message);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "answer");

    // Close follows at once, without waiting for delivery, so text already queued must still reach
    // the client ahead of the close. The client is therefore checked for the message first and the
    // closing reason second.
    server.Send(got->id, "last words");
    server.Close(got->id, "bye");
    const auto last = WaitFor(client, clientSeen, Kind::Message);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, "last words");
    const auto closed = WaitFor(client, clientSeen, Kind::Closed);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->text, "bye");
    // The side that asked for the close gets a Closed event as well.
    EXPECT_TRUE(WaitFor(server, serverSeen, Kind::Closed));
}

TEST_F(TransportFixture, ATooLargeMessageClosesThatPeerAndTheServerServesTheNext) {
    ServerOptions o = Loopback();
    o.maxMessageBytes = 1024;
    WsServer server(o);
    server.Start();
    ClientOptions big;
    // Raised above the 10 MiB sent below, so only the server's limit of 1024 bytes can object to
    // the message.
    big.maxMessageBytes = 20 * 1024 * 1024;
    WsClient flooder(big);
    flooder.Connect("127.0.0.1", server.Port());
    std::vector<NetEvent> seen, serverSeen;
    ASSERT_TRUE(WaitFor(flooder, seen, Kind::Opened));
    flooder.Send(std::string(10 * 1024 * 1024, 'a'));
    EXPECT_TRUE(WaitFor(flooder, seen, Kind::Closed));
    ASSERT_TRUE(WaitFor(server, serverSeen, Kind::Closed));
    // The events that came before Closed are searched: the oversized text must not be delivered,
    // not even cut short.
    for (const NetEvent& e : serverSeen) EXPECT_NE(e.kind, Kind::Message);

    WsClient next;
    next.Connect("127.0.0.1", server.Port());
    std::vector<NetEvent> nextSeen;
    ASSERT_TRUE(WaitFor(next, nextSeen, Kind::Opened));
    next.Send("small");
    const auto got = WaitFor(server, serverSeen, Kind::Message);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, "small");
}

TEST_F(TransportFixture, AClosedPortFailsAndASilentHostTimesOutWithoutBlockingTheCaller) {
    ClientOptions quick;
    quick.connectTimeout = 500ms;
    WsClient client(quick);
    const std::uint16_t closed = test::FreeLoopbackPort();
    client.Connect("127.0.0.1", closed);
    std::vector<NetEvent> seen;
    const auto failed = WaitFor(client, seen, Kind::Failed);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->text.empty());

    test::SilentListener silent;
    // The client that has just failed is used again, so a failed attempt must leave it able to
    // connect.
    client.Connect("127.0.0.1", silent.port);
    const auto timedOut = WaitFor(client, seen, Kind::Failed);
    ASSERT_TRUE(timedOut);
    EXPECT_NE(timedOut->text.find("in time"), std::string::npos) << timedOut->text;

    // Connect itself returns at once: to a silent host a waiting Connect would take its whole
    // time-out, far beyond what a loaded machine's stall can add.
    ClientOptions patient;
    patient.connectTimeout = 120s;
    WsClient waiting(patient);
    const auto started = std::chrono::steady_clock::now();
    waiting.Connect("127.0.0.1", silent.port);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
}

TEST_F(TransportFixture, ConnectionsPastThePerAddressLimitAreRefused) {
    ServerOptions o = Loopback();
    o.maxConnectionsPerAddress = 2;
    WsServer server(o);
    server.Start();
    WsClient a, b, c;
    std::vector<NetEvent> aSeen, bSeen, cSeen, serverSeen;
    a.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitFor(a, aSeen, Kind::Opened));
    b.Connect("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitFor(b, bSeen, Kind::Opened));
    c.Connect("127.0.0.1", server.Port());
    EXPECT_TRUE(WaitFor(c, cSeen, Kind::Failed));
    // A place freed is a place offered again.
    a.Close();
    // The server keeps the count, so its own Closed event is awaited. If c tried as soon as
    // a.Close() returned, the place might still be taken.
    ASSERT_TRUE(WaitFor(server, serverSeen, Kind::Closed));
    c.Connect("127.0.0.1", server.Port());
    EXPECT_TRUE(WaitFor(c, cSeen, Kind::Opened));
}

TEST_F(TransportFixture, ABusyPortIsAClearError) {
    WsServer first(Loopback());
    first.Start();
    ServerOptions o = Loopback();
    o.port = first.Port();
    WsServer second(o);
    // The error has to come out of Start itself as an exception, not as a later event.
    EXPECT_THROW(second.Start(), std::runtime_error);
}

// One row of the table. When ok is false, host and port are only fillers, since the loop stops
// before comparing them.
struct Split {
    std::string text;
    bool ok;
    std::string host;
    std::uint16_t port;
};

TEST(HostPort, ReadsEveryFormAndRefusesBrokenOnes) {
    // A port of 7777 is the default passed in below and stands wherever the text names none. A
    // bare fe80::1 is read whole as a host, so an IPv6 address needs brackets before it can carry
    // a port. 65536 is one more than a 16-bit port can hold.
    const std::vector<Split> cases = {
        {"192.168.1.5", true, "192.168.1.5", 7777},
        {" 192.168.1.5:9000 ", true, "192.168.1.5", 9000},
        {"box.local", true, "box.local", 7777},
        {"[::1]:8080", true, "::1", 8080},
        {"[fe80::1]", true, "fe80::1", 7777},
        {"fe80::1", true, "fe80::1", 7777},
        {"", false, "", 0},
        {":9000", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12ab", false, "", 0},
        {"[::1", false, "", 0},
    };
    for (const Split& c : cases) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(SplitHostPort(c.text, 7777, host, port), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

// Plain connections are allowed to these only, so each kind of address is one case.
TEST(IsLocalAddressTest, LoopbackPrivateAndLinkLocalAddressesAreLocalTheRestIsNot) {
    // The text alone is judged: localhost is a name and not an address, so it does not count as
    // local. A zone such as %eth0 does not stop a link-local address from being recognised, ::2 is
    // just past loopback, and 1.2.3 is too short to be an address.
    const struct {
        const char* address;
        bool local;
    } cases[] = {
        {"127.0.0.1", true},   {"127.255.0.9", true},   {"10.1.2.3", true},         {"172.16.0.1", true},
        {"172.31.255.255", true}, {"172.32.0.1", false}, {"172.15.0.1", false},     {"192.168.1.20", true},
        {"192.169.1.20", false}, {"169.254.3.4", true},  {"0.0.0.0", true},         {"8.8.8.8", false},
        {"::1", true},         {"::", true},            {"fe80::1", true},          {"fe80::1%eth0", true},
        {"fc00::5", true},     {"fd12:3456::1", true},  {"2001:db8::1", false},     {"::ffff:192.168.0.7", true},
        {"::ffff:8.8.4.4", false}, {"example.com", false}, {"localhost", false},     {"", false},
        {"1.2.3", false},      {"::2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsLocalAddress(c.address), c.local) << c.address;
}

}  // namespace
}  // namespace qel::net
