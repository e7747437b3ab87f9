// The transport over TLS with certificates made by the real openssl command: a verified
// wss:// connection, each reason a certificate is refused, certificates swapped under
// standing connections, hostile first bytes, and the path and Origin checks.
#include "net/Transport.h"
#include "tests/net/WaitForEvent.h"
#include "tests/support/Loopback.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qel::net {
namespace {

using namespace std::chrono_literals;
using Kind = NetEvent::Kind;
using test::TestCertificates;

// The client reads SSL_CERT_FILE when it makes its TLS settings, on its first wss://
// connection: each client below is made after the trust it needs is set.
void Trust(const std::filesystem::path& bundle) { ::setenv("SSL_CERT_FILE", bundle.c_str(), 1); }

// One wss:// attempt by a fresh client (which reads the trust store anew): its Opened or
// its Failed event.
std::optional<NetEvent> Attempt(std::uint16_t port, const std::string& host = "localhost") {
    // The attempt has one deadline, 20 s from here, and polls in 50 ms slices. Events of other
    // kinds are passed over and do not extend it.
    WsClient client;
    client.Connect(host, port, Security::Tls);
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end)
        for (NetEvent& e : client.Wait(50ms))
            if (e.kind == Kind::Opened || e.kind == Kind::Failed) return e;
    // Neither outcome came in time. Callers test the optional before they read the kind, so a hang
    // shows up as a failed check and not as a read of an empty value.
    return std::nullopt;
}

struct TlsTransport : ::testing::Test {
    TlsTransport() : ca(pki.Authority("qel-test-ca")), good(pki.Server(ca, "good", {"DNS:localhost", "IP:127.0.0.1"})) {
        Trust(ca.cert);
    }
    ~TlsTransport() override { ::unsetenv("SSL_CERT_FILE"); }

    // The port is left at its default, so a test must call Start first and then ask the server for
    // Port. Only paths are handed over, which is what lets a test change the files behind a
    // running server.
    ServerOptions WithTls(const TestCertificates::Issued& issued) {
        ServerOptions o;
        o.bindAddress = "127.0.0.1";
        o.tls = {issued.cert.string(), issued.key.string()};
        return o;
    }

    // Members are made in the order they are declared: pki must exist before it issues ca, and ca
    // before it signs good. Reordering these two lines would use members that are not yet made.
    TestCertificates pki;
    TestCertificates::Issued ca, good;
};

// Runs the same exchange by name and by address, because the certificate lists both DNS:localhost
// and IP:127.0.0.1. The server's Opened event supplies the id that the answer is later sent to, so
// it has to be awaited before the answer.
TEST_F(TlsTransport, AVerifiedConnectionCarriesMessagesAndPlainStaysOpenToLoopback) {
    WsServer server(WithTls(good));
    server.Start();
    std::vector<NetEvent> serverSeen, seen, plainSeen;
    for (const char* host : {"localhost", "127.0.0.1"}) {
        WsClient client;
        client.Connect(host, server.Port(), Security::Tls);
        const auto opened = WaitFor(client, seen, Kind::Opened);
        // When no event came at all, seen is empty and front() would be undefined, so the message
        // tests for that first.
        ASSERT_TRUE(opened) << host << ": " << (seen.empty() ? "" : seen.front().text);
        EXPECT_TRUE(opened->secure);
        EXPECT_EQ(opened->address, "127.0.0.1");
        const auto accepted = WaitFor(server, serverSeen, Kind::Opened);
        ASSERT_TRUE(accepted);
        client.Send(R"({"type":"list"})");
        const auto got = WaitFor(server, serverSeen, Kind::Message);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text, R"({"type":"list"})");
        server.Send(accepted->id, "answer");
        const auto answer = WaitFor(client, seen, Kind::Message);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->text, "answer");
    }
    // A plain client on the same port: loopback is the local network.
    WsClient plain;
    // Leaving out the security argument asks for a plain connection, so one listener has to take
    // both forms.
    plain.Connect("127.0.0.1", server.Port());
    const auto opened = WaitFor(plain, plainSeen, Kind::Opened);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->secure);
}

// Each case spoils one thing, the name, the issuer or the dates, while the client goes on trusting
// the fixture's authority. The last argument of -1 gives a certificate that has already run out.
TEST_F(TlsTransport, EachCertificateFaultIsRefusedWithItsReason) {
    const auto stranger = pki.Authority("stranger-ca");
    const struct Case {
        const char* what;
        TestCertificates::Issued issued;
        const char* host;
        Failure failure;
        const char* words;
    } cases[] = {
        {"another name", pki.Server(ca, "other", {"DNS:other.example"}), "localhost", Failure::TlsWrongName,
         "is not for 'localhost'"},
        {"another address", pki.Server(ca, "named", {"DNS:localhost"}), "127.0.0.1", Failure::TlsWrongName,
         "is not for '127.0.0.1'"},
        {"an unknown authority", pki.Server(stranger, "strange", {"DNS:localhost"}), "localhost",
         Failure::TlsUnknownIssuer, "unknown issuer"},
        {"signed by itself", pki.SelfSigned("self", "DNS:localhost"), "localhost", Failure::TlsUnknownIssuer,
         "unknown issuer"},
        {"expired", pki.Server(ca, "old", {"DNS:localhost"}, -1), "localhost", Failure::TlsExpired, "has expired"},
    };
    for (const Case& c : cases) {
        WsServer server(WithTls(c.issued));
        server.Start();
        const auto failed = Attempt(server.Port(), c.host);
        // Attempt also returns on Opened, so the kind is checked before the failure is read. A
        // certificate that was wrongly accepted stops the test here.
        ASSERT_TRUE(failed && failed->kind == Kind::Failed) << c.what;
        EXPECT_EQ(failed->failure, c.failure) << c.what << ": " << failed->text;
        EXPECT_NE(failed->text.find(c.words), std::string::npos) << c.what << ": " << failed->text;
    }
}

TEST_F(TlsTransport, NoTrustStoreAtAllRefusesEveryCertificate) {
    // This bundle was never written, so the client has no authority to check against. A client
    // that skipped verification for want of a trust store would open the connection, and the test
    // would fail.
    Trust(pki.dir() / "no-such-bundle.pem");
    WsServer server(WithTls(good));
    server.Start();
    const auto failed = Attempt(server.Port());
    ASSERT_TRUE(failed && failed->kind == Kind::Failed);
    EXPECT_EQ(failed->failure, Failure::TlsUnknownIssuer) << failed->text;
}

// Reloads twice, first with a damaged certificate and then with a good pair from another
// authority. One client connects before both reloads and sends only after them, while each Attempt
// makes a new handshake and so shows which certificate is being served.
TEST_F(TlsTransport, ReloadedFilesServeNewHandshakesWhileStandingConnectionsGoOn) {
    const auto next = pki.Authority("next-ca");
    // The server gets copies, so they can be overwritten without spoiling the fixture's own pair.
    const auto live = pki.dir() / "live";
    std::filesystem::copy_file(good.cert, live.string() + ".pem");
    std::filesystem::copy_file(good.key, live.string() + ".key");
    WsServer server(WithTls({live.string() + ".pem", live.string() + ".key"}));
    server.Start();
    std::vector<NetEvent> serverSeen, oldSeen;
    WsClient standing;
    standing.Connect("localhost", server.Port(), Security::Tls);
    ASSERT_TRUE(WaitFor(standing, oldSeen, Kind::Opened));
    const auto accepted = WaitFor(server, serverSeen, Kind::Opened);
    ASSERT_TRUE(accepted);

    // A damaged file is refused with its reason, and the certificate in use stays.
    std::ofstream(live.string() + ".pem") << "-----BEGIN CERTIFICATE-----\nnot base64\n";
    // The unnamed stream above is destroyed at the end of its statement, which flushes and closes
    // the file, so the reload reads the complete damaged text. ReloadTls returns the reason when
    // it refuses and nothing when it succeeds.
    const auto refused = server.ReloadTls();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("live.pem"), std::string::npos) << *refused;
    const auto again = Attempt(server.Port());
    EXPECT_TRUE(again && again->kind == Kind::Opened) << "the old certificate is still served";

    const auto renewed = pki.Server(next, "renewed", {"DNS:localhost"});
    // Between these two writes the certificate and the key on disk belong to different pairs, so
    // the reload has to wait until both are done.
    TestCertificates::Concatenate({renewed.cert}, live.string() + ".pem");
    TestCertificates::Concatenate({renewed.key}, live.string() + ".key");
    EXPECT_FALSE(server.ReloadTls());
    // Trusting the old authority only: the new certificate is refused ...
    const auto oldTrust = Attempt(server.Port());
    // SSL_CERT_FILE still names the first authority, so this refusal also proves that new
    // handshakes now get the renewed certificate.
    ASSERT_TRUE(oldTrust && oldTrust->kind == Kind::Failed);
    EXPECT_EQ(oldTrust->failure, Failure::TlsUnknownIssuer) << oldTrust->text;
    // ... and the new authority's clients are served.
    Trust(next.cert);
    const auto newTrust = Attempt(server.Port());
    EXPECT_TRUE(newTrust && newTrust->kind == Kind::Opened);
    // The connection made before both reloads still carries messages.
    standing.Send("still here");
    const auto got = WaitFor(server, serverSeen, Kind::Message);
    ASSERT_TRUE(got);
    // The id is the one handed out before the reloads, so the message came over the first
    // connection and not over a new one.
    EXPECT_EQ(got->id, accepted->id);
    EXPECT_EQ(got->text, "still here");
}

// Covers a file that is absent, a certificate and a key that are each sound but do not belong
// together, and a key file given where a certificate is expected. Start must throw, and its text
// must point to the cause.
TEST_F(TlsTransport, MissingOrMismatchedFilesStopTheStartWithAReason) {
    const auto other = pki.Server(ca, "other", {"DNS:localhost"});
    const struct {
        TlsFiles files;
        const char* words;
    } cases[] = {
        {{(pki.dir() / "absent.pem").string(), good.key.string()}, "absent.pem"},
        {{good.cert.string(), other.key.string()}, "key values mismatch"},
        {{good.key.string(), good.key.string()}, "cannot use the certificate"},
    };
    for (const auto& c : cases) {
        ServerOptions o;
        o.bindAddress = "127.0.0.1";
        o.tls = c.files;
        // Made outside the try block: bad files must be reported by Start, and an exception from
        // the constructor would fail the test.
        WsServer server(o);
        try {
            server.Start();
            // Reached only if Start did not throw. Without it, a server that accepted the files
            // would pass unnoticed.
            ADD_FAILURE() << "started with " << c.files.certFile << " and " << c.files.keyFile;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << c.words << ": " << e.what();
        }
    }
}

// Raw bytes to the server's port, as a hostile peer sends them: what the server answered
// before it closed the connection, nothing when it did not close it within 20 s.
std::optional<std::string> SendRaw(std::uint16_t port, const std::string& bytes) {
    const int fd = test::ConnectToLoopback(port);
    // A failed connect gives the same empty result as a server that never closes, so callers see
    // both as a failure.
    if (fd < 0) return std::nullopt;
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // The limit holds for each recv by itself, so the 20 s begin anew after every piece received.
    timeval limit{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[512];
    std::string answer;
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    // recv returns 0 after an orderly close and -1 with ECONNRESET after a reset, which can follow
    // when a peer closes with bytes still unread. Both count as closed, while a time-out sets
    // another errno and does not. This is read before close(), which may change errno.
    const bool closed = n == 0 || errno == ECONNRESET;
    ::close(fd);
    if (!closed) return std::nullopt;
    // An empty string is still a value: the server closed without saying anything.
    return answer;
}

TEST_F(TlsTransport, HostileFirstBytesAreRefusedAndTheServerGoesOn) {
    ServerOptions o = WithTls(good);
    // A peer that announces more than it sends leaves the server waiting for the rest. This limit
    // has to end that wait well within the 20 s that SendRaw allows.
    o.handshakeTimeout = 3s;
    WsServer server(o);
    server.Start();
    // The lengths are given because a string made from the bare pointer would end at the first
    // zero byte: the first entry would keep 3 bytes of its 10, which are 5 of header and 5 of
    // "hello". The second announces 0xffff, or 65535, bytes and sends 300.
    const std::string kinds[] = {
        std::string("\x16\x03\x01\x00\x05hello", 10),             // a TLS record that is no handshake
        std::string("\x16\x03\x01\xff\xff", 5) + std::string(300, 'A'),  // one that claims 64 KiB
        "GET /qel HTTP/1.1\r\nHost: x\r\n" + std::string(20000, 'h'),    // endless headers
        std::string(64, '\0'),
    };
    for (const auto& bytes : kinds) EXPECT_TRUE(SendRaw(server.Port(), bytes)) << "the server closes it";
    const auto after = Attempt(server.Port());
    EXPECT_TRUE(after && after->kind == Kind::Opened);
}

// ---- Path and Origin ------------------------------------------------------------------

TEST(WebSocketRequest, ThePathAndTheOriginDecideWhoIsServed) {
    ServerOptions o;
    o.bindAddress = "127.0.0.1";
    o.allowedOrigins = {"https://play.example", "http://localhost:8080"};
    WsServer server(o);
    server.Start();
    const struct Case {
        const char* path;
        const char* origin;
        bool served;
        const char* refusal;   // what the server says, when it refuses
    } cases[] = {
        {"/qel", "", true, ""},                                  // a native client sends no Origin
        {"/qel?v=1", "https://play.example", true, ""},          // an allowed page, a query
        {"/qel", "http://localhost:8080", true, ""},
        {"/qel", "https://evil.example", false, "a page of 'https://evil.example' may not connect"},
        {"/qel", "https://play.example.evil", false, "may not connect"},
        {"/qel", "null", false, "may not connect"},              // a sandboxed or file: page
        {"/", "", false, "no such path '/'"},
        {"/qel/x", "", false, "no such path '/qel/x'"},
    };
    // Kept across all cases, unlike the client's list, so that the last loop can search the whole
    // run.
    std::vector<NetEvent> serverSeen;
    for (const Case& c : cases) {
        ClientOptions co;
        co.path = c.path;
        co.origin = c.origin;
        WsClient client(co);
        client.Connect("127.0.0.1", server.Port());
        std::vector<NetEvent> seen;
        if (c.served) {
            EXPECT_TRUE(WaitFor(client, seen, Kind::Opened)) << c.path << " " << c.origin;
            // The last loop takes an Opened event left in serverSeen for one of a refused request,
            // so each served case has to collect its own here.
            EXPECT_TRUE(WaitFor(server, serverSeen, Kind::Opened));
            continue;
        }
        const auto failed = WaitFor(client, seen, Kind::Failed);
        ASSERT_TRUE(failed) << c.path << " " << c.origin;
        // The client is checked for the kind of failure only. The wording, with the path or origin
        // concerned, is looked for in the server's event.
        EXPECT_EQ(failed->failure, Failure::Declined) << failed->text;
        const auto refused = WaitFor(server, serverSeen, Kind::Failed);
        ASSERT_TRUE(refused);
        EXPECT_NE(refused->text.find(c.refusal), std::string::npos) << refused->text;
        EXPECT_EQ(refused->peer, "127.0.0.1");
    }
    for (const NetEvent& e : serverSeen) EXPECT_NE(e.kind, Kind::Opened) << "a refused request never opens";
}

TEST(WebSocketRequest, PlainHttpIsAnsweredAndNotUpgraded) {
    ServerOptions o;
    o.bindAddress = "127.0.0.1";
    WsServer server(o);
    server.Start();
    // SendRaw gives a value only when the server closes the connection, so the answer must be
    // followed by a close even though the request does not ask for one.
    const auto answer = SendRaw(server.Port(), "GET /qel HTTP/1.1\r\nHost: localhost\r\n\r\n");
    ASSERT_TRUE(answer);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The known path asks for an upgrade with 426, and any other path below gets 404.
    EXPECT_EQ(answer->rfind("HTTP/1.1 426", 0), 0u) << *answer;
    const auto elsewhere = SendRaw(server.Port(), "GET /admin HTTP/1.1\r\nHost: localhost\r\n\r\n");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->rfind("HTTP/1.1 404", 0), 0u) << *elsewhere;
}

// ---- Addresses ------------------------------------------------------------------------

TEST(LocalAddress, LoopbackPrivateAndLinkLocalAreLocalTheRestIsNot) {
    for (const char* local : {"127.0.0.1", "127.9.9.9", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.10",
                              "169.254.3.4", "0.0.0.0", "::1", "::", "fd12:3456::1", "fe80::1", "::ffff:192.168.0.2"})
        EXPECT_TRUE(IsLocalAddress(local)) << local;
    for (const char* outside : {"8.8.8.8", "172.32.0.1", "172.15.0.1", "192.169.0.1", "11.0.0.1", "2001:db8::1",
                                "::ffff:8.8.8.8", "", "localhost", "not an address"})
        EXPECT_FALSE(IsLocalAddress(outside)) << outside;
}

TEST(ConnectFailure, EachKindOfUnreachableServerIsNamed) {
    WsClient unknown;
    // The .invalid domain is reserved and never resolves, so the attempt ends at the name lookup.
    // The wait is longer here because a resolver may take its time to give up.
    unknown.Connect("no-such-host.invalid", 8770);
    std::vector<NetEvent> seen;
    auto failed = WaitFor(unknown, seen, Kind::Failed, 60s);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure, Failure::NameNotFound) << failed->text;

    WsClient refused;
    // Nothing listens on a free port, so the system itself turns the connection down.
    refused.Connect("127.0.0.1", test::FreeLoopbackPort());
    failed = WaitFor(refused, seen, Kind::Failed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure, Failure::Refused) << failed->text;

    test::SilentListener silent;
    ClientOptions quick;
    quick.connectTimeout = 500ms;
    WsClient timedOut(quick);
    // Nothing comes back from this listener, so only the 500 ms limit can end the attempt. It must
    // be reported as a time-out even though TLS was asked for.
    timedOut.Connect("127.0.0.1", silent.port, Security::Tls);
    failed = WaitFor(timedOut, seen, Kind::Failed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failure, Failure::TimedOut) << failed->text;
    EXPECT_EQ(FailureName(Failure::TlsWrongName), "tls-wrong-name");
}

}  // namespace
}  // namespace qel::net
