// The online menu's server through real programs: the address typed into a real headless
// qel is remembered across a restart (qel --server's is not), the servers it reached come
// back in its list, each way a connection fails is told in the box under "Connect Error"
// (a name that does not resolve, a refused port, a socket that never answers, a
// server that is no match server, certificates for another name, from an unknown issuer,
// expired, an address no route leads to), and a qel-server --announce on the local network (a real avahi-daemon of the
// test's own) is offered in the menu and played on with a tap.
#include "net/DnsSd.h"
#include "net/ServerList.h"
#include "tests/connection/OnlineScripts.h"
#include "tests/support/AvahiDaemon.h"
#include "tests/support/Loopback.h"
#include "tests/support/QelProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// The texts the player reads, in English (the programs run without a language).
const char* kNotAnAddress = "Not a server address. Type host:port or wss://host.";
const char* kConnectError = "Connect Error";

std::string Play(QelProcess& qel, const std::string& script, std::vector<std::string> args = {}) {
    qel.Start(std::string(kToOnlineMenu) + script + "quit\n", std::move(args));
    const auto status = qel.Wait(180s);
    EXPECT_EQ(status, 0) << qel.AllOutput();
    return qel.Output();
}

// Leaving the menu is what stores its options, as for every menu.
const char* kLeave = "press BtnMainMenu\nframes 3\nexpect-scene StartMenu\n";

TEST(OnlineServerField, TheTypedServerIsRememberedAcrossARestartAndNeitherABadTextNorARunOnlyServerIs) {
    QelProcess qel(QEL_BINARY, "server-field-restart");
    Play(qel, "expect FieldServer text localhost:8770\ntype FieldServer wss://play.example.org:8443\n" + std::string(kLeave));
    // Started again: the field shows it. A text that is no address is said so, and not kept.
    Play(qel, "expect FieldServer text wss://play.example.org:8443\ntype FieldServer wss://two words\n"
             "expect TextServerNote text " + std::string(kNotAnAddress) + "\npress BtnListMatchs\nbox " + kNotAnAddress +
                 " 10\nanswer OK 10\nexpect TextHostInfo active false\n" + kLeave);
    // qel --server wins for its run, and what is typed then stays that run's.
    Play(qel, "expect FieldServer text 127.0.0.1:9\ntype FieldServer wss://run-only.example\n" + std::string(kLeave),
        {"--server", "127.0.0.1:9"});
    Play(qel, "expect FieldServer text wss://play.example.org:8443\nexpect TextServerNote active false\n");
}

TEST(OnlineServerField, TheServersReachedComeBackInTheListNewestFirstAndATapPlaysOnOne) {
    ServerProcess first(QEL_SERVER_BINARY), second(QEL_SERVER_BINARY);
    const std::string a = "127.0.0.1:" + std::to_string(first.port()), b = "127.0.0.1:" + std::to_string(second.port());
    QelProcess qel(QEL_BINARY, "server-field-recent");
    // Each list request reaches its server (which has no match: the box says so).
    const std::string noMatch = "The list of games is empty.";
    Play(qel, "press BtnServers\nexpect TextNoRecentServer active true\npress BtnServers\n"
             "type FieldServer " + a + "\npress BtnListMatchs\nbox " + noMatch + " 60\nanswer OK 10\n"
             "type FieldServer " + b + "\npress BtnListMatchs\nbox " + noMatch + " 60\nanswer OK 10\n"
             "type FieldServer nosuch.invalid:1\npress BtnListMatchs\nbox " + kConnectError + " 60\nanswer OK 10\n" + kLeave);
    // After a restart: the two that answered, the newest first; a tap puts one in the field,
    // and the next request goes there.
    Play(qel, "press BtnServers\nexpect BtnRecentServer1 text " + b + "\nexpect BtnRecentServer2 text " + a +
             "\nexpect BtnRecentServer3 active false\nexpect TextNoRecentServer active false\n"
             "press BtnRecentServer2\nexpect FieldServer text " + a + "\nexpect CanvasServers active false\n"
             "type FieldMatchName from the list\npress BtnNetMatch\nwait TextNetMatch text Disconnect 60\n"
             "expect FieldServer interactable false\n");
    EXPECT_TRUE(first.LogHas("match 'from the list' created")) << first.Log();
    EXPECT_EQ(second.Log().find("from the list"), std::string::npos);
}

// A loopback socket that takes connections into its queue and never says a word.
class SilentListener {
public:
    SilentListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no silent listener");
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

TEST(OnlineServerField, EachWayAConnectionFailsIsToldUnderConnectError) {
    TestCertificates pki;
    const auto ca = pki.Authority("field-ca"), stranger = pki.Authority("stranger-ca");
    const auto forLocalhost = pki.Server(ca, "localhost", {"DNS:localhost"});
    const auto expired = pki.Server(ca, "expired", {"DNS:localhost"}, -1);
    ServerProcess tls(QEL_SERVER_BINARY, {"--tls-cert", forLocalhost.cert.string(), "--tls-key", forLocalhost.key.string()});
    ServerProcess old(QEL_SERVER_BINARY, {"--tls-cert", expired.cert.string(), "--tls-key", expired.key.string()});
    // The operator's port answers HTTP but takes no WebSocket: no match server there.
    const std::uint16_t adminPort = FreeLoopbackPort();
    ServerProcess admin(QEL_SERVER_BINARY, {"--admin-port", std::to_string(adminPort)});
    SilentListener silent;
    const std::uint16_t closed = FreeLoopbackPort();
    const auto port = [](std::uint16_t p) { return std::to_string(p); };

    struct Case {
        const char* what;
        std::string server, shown;   // as typed, and as the line names it
        std::string line;            // after "<shown>"
        std::filesystem::path trust;
    };
    const std::vector<Case> cases{
        {"name not found", "nosuch.invalid", "nosuch.invalid:8770", ": no such name was found. Check the server's address.", ca.cert},
        {"refused", "127.0.0.1:" + port(closed), "", ": the connection was refused; no server listens there.", ca.cert},
        {"timed out", "127.0.0.1:" + port(silent.port()), "", ": the server did not answer in time.", ca.cert},
        {"no match server", "127.0.0.1:" + port(adminPort), "", ": what answers there is no QEL match server.", ca.cert},
        {"wrong name", "wss://127.0.0.1:" + port(tls.port()), "", ": the server's certificate is for another name.", ca.cert},
        {"unknown issuer", "wss://localhost:" + port(tls.port()), "",
         ": the server's certificate is from an issuer this system does not trust.", stranger.cert},
        {"expired", "wss://localhost:" + port(old.port()), "", ": the server's certificate has expired or is not valid yet.",
         ca.cert},
    };
    // All at once: each is a program of its own.
    std::vector<std::unique_ptr<QelProcess>> players;
    for (const Case& c : cases) {
        ::setenv("SSL_CERT_FILE", c.trust.c_str(), 1);
        players.push_back(std::make_unique<QelProcess>(QEL_BINARY, std::string("server-field-") + c.what));
        const std::string shown = c.shown.empty() ? c.server : c.shown;
        players.back()->Start(std::string(kToOnlineMenu) + "type FieldServer " + c.server + "\npress BtnListMatchs\nbox " +
                                  kConnectError + " 60\nbox " + shown + c.line + " 1\nanswer OK 10\nexpect TextHostInfo active false\n"
                                  "expect FieldServer interactable true\nquit\n",
                              {});
    }
    ::unsetenv("SSL_CERT_FILE");
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(players[i]->Wait(180s), 0) << cases[i].what << "\n" << players[i]->AllOutput();
    EXPECT_EQ(tls.Log().find("opened"), std::string::npos) << "no TLS connection stood";
}

// A network of this test's own with nothing but loopback: no route leads anywhere else.
TEST(OnlineServerField, AnAddressNoRouteLeadsToIsToldAsUnreachable) {
    if (::unshare(CLONE_NEWNET) != 0 || std::system("ip link set lo up") != 0)
        GTEST_SKIP() << "no network namespace for this test (needs root)";
    QelProcess qel(QEL_BINARY, "server-field-no-route");
    Play(qel, "type FieldServer 198.51.100.1:8770\npress BtnListMatchs\nbox " + std::string(kConnectError) +
                  " 60\nbox 198.51.100.1:8770: the server cannot be reached from this network. 1\nanswer OK 10\n");
}

TEST(OnlineServerField, AServerAnnouncedOnTheLocalNetworkIsOfferedAndATapPlaysOnIt) {
    AvahiDaemon avahi;
    if (!avahi.Available()) GTEST_SKIP() << "no avahi-daemon of the test's own: " << avahi.Why();
    ServerProcess server(QEL_SERVER_BINARY, {"--announce"});
    ASSERT_TRUE(server.LogHas("announced on the local network as 'QEL server on ", 60s)) << server.Log() << avahi.Log();
    const std::string at = "127.0.0.1:" + std::to_string(server.port());
    QelProcess qel(QEL_BINARY, "server-field-found");
    Play(qel, "wait TextServerNote active true 60\npress BtnServers\nwait BtnFoundServer1 active true 30\n"
             "expect TitleFoundServers active true\npress BtnFoundServer1\nexpect FieldServer text " + at +
             "\ntype FieldMatchName found nearby\npress BtnNetMatch\nwait TextNetMatch text Disconnect 60\n");
    EXPECT_TRUE(server.LogHas("match 'found nearby' created")) << server.Log();
    // Gone from the network: no longer offered.
    server.Stop();
    Play(qel, "frames 30\npress BtnServers\nwait BtnFoundServer1 active false 60\nexpect TitleFoundServers active false\n");
}

// Anyone on the network may announce anything: a name is shown as the text it is, and a
// service with no port is not offered.
TEST(OnlineServerField, StrangeAnnouncementsAreShownAsTheirTextOrNotAtAll) {
    AvahiDaemon avahi;
    if (!avahi.Available()) GTEST_SKIP() << "no avahi-daemon of the test's own: " << avahi.Why();
    net::DnsSd noPort, braces;
    noPort.Announce("{0} no port", net::kServerServiceType, 0, {});
    braces.Announce("{} {1} braces", net::kServerServiceType, 9, {"tls=maybe", "path"});
    ASSERT_TRUE(WaitUntil([&] { return !braces.Announced().empty() && !noPort.Announced().empty(); }, 60s))
        << braces.AnnounceError() << noPort.AnnounceError() << avahi.Log();
    QelProcess qel(QEL_BINARY, "server-field-strange");
    Play(qel, "wait TextServerNote text On this network: {} {1} braces 60\nframes 30\npress BtnServers\n"
              "expect BtnFoundServer1 text {} {1} braces — 127.0.0.1:9\nexpect BtnFoundServer2 active false\n");
}

TEST(OnlineServerField, WithoutADaemonTheServerSaysItCannotAnnounceAndServesAllTheSame) {
    // A bus address where nothing listens: as on a machine without avahi-daemon.
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qel-test-bus", 1);
    ServerProcess server(QEL_SERVER_BINARY, {"--announce"});
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_TRUE(server.LogHas("cannot announce the server on the local network: no Avahi daemon")) << server.Log();
    QelProcess qel(QEL_BINARY, "server-field-no-daemon");
    Play(qel, "type FieldMatchName still served\npress BtnNetMatch\nwait TextNetMatch text Disconnect 60\n",
        {"--server", "127.0.0.1:" + std::to_string(server.port())});
    EXPECT_TRUE(server.LogHas("match 'still served' created")) << server.Log();
}

}  // namespace
}  // namespace qel::test
