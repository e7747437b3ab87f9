// Online matches over wss:// through real programs: real headless qel clients against a
// real qel-server with its own certificate, and through a real nginx with the
// configuration of docs/deploy.md; certificates made by the real openssl command. A relay
// on the path looks at every byte; the certificate is swapped by SIGHUP under a match; a
// wrong name and an unknown issuer are refused with their reasons.
#include "tests/connection/OnlineScripts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CuttableProxy.h"
#include "tests/support/QelProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestCertificates.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sched.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// The programs started below read SSL_CERT_FILE for their trust store.
void Trust(const std::filesystem::path& bundle) { ::setenv("SSL_CERT_FILE", bundle.c_str(), 1); }

// What a listener on the path reads from one direction of a plain WebSocket: the HTTP
// upgrade, then every frame's payload, unmasked as anyone can (the mask key travels in
// the frame). Bytes that are no HTTP upgrade (TLS) are returned as they are.
std::string AsAListenerReadsIt(const std::string& bytes) {
    if (bytes.rfind("GET ", 0) != 0 && bytes.rfind("HTTP/", 0) != 0) return bytes;
    const auto headersEnd = bytes.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return bytes;
    std::string read = bytes.substr(0, headersEnd + 4);
    std::size_t at = headersEnd + 4;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    while (at + 2 <= bytes.size()) {
        const bool masked = byte(at + 1) & 0x80;
        std::uint64_t length = byte(at + 1) & 0x7f;
        at += 2;
        const std::size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (at + extra > bytes.size()) break;
        if (extra) {
            length = 0;
            for (std::size_t i = 0; i < extra; ++i) length = (length << 8) | byte(at + i);
            at += extra;
        }
        unsigned char key[4] = {0, 0, 0, 0};
        if (masked) {
            if (at + 4 > bytes.size()) break;
            for (int i = 0; i < 4; ++i) key[i] = byte(at + static_cast<std::size_t>(i));
            at += 4;
        }
        if (at + length > bytes.size()) break;
        for (std::size_t i = 0; i < length; ++i) read.push_back(static_cast<char>(byte(at + i) ^ key[i % 4]));
        at += length;
    }
    return read;
}

// Everything a relay could read, both ways, every connection.
std::string ReadableFrom(CuttableProxy& relay) {
    std::string all;
    for (const auto& c : relay.carried()) all += AsAListenerReadsIt(c.toServer) + AsAListenerReadsIt(c.toClient);
    return all;
}

class OnlineTls : public ::testing::Test {
protected:
    OnlineTls() : ca(pki.Authority("qel-test-ca")), cert(pki.Server(ca, "server", {"DNS:localhost"})) { Trust(ca.cert); }
    ~OnlineTls() override { ::unsetenv("SSL_CERT_FILE"); }

    void StartServer(const TestCertificates::Issued& issued) {
        server = std::make_unique<ServerProcess>(
            QEL_SERVER_BINARY, std::vector<std::string>{"--tls-cert", issued.cert.string(), "--tls-key", issued.key.string()});
    }
    static std::vector<std::string> Wss(std::uint16_t port) { return {"--server", "wss://localhost:" + std::to_string(port)}; }

    // A short run of the online menu that asks for the list and reports what it met.
    std::string Onlooker(const std::string& tag, std::vector<std::string> args) {
        QelProcess run(QEL_BINARY, tag);
        run.Start(std::string(kToOnlineMenu) + "press BtnListMatchs\nanswer OK 60\nquit\n", std::move(args));
        const auto status = run.Wait(120s);
        EXPECT_EQ(status, 0) << run.AllOutput();
        return run.Output();
    }

    // The creator (X) and the joiner (O) of `name` play one game to X's win, the creator
    // with `password`; `between` runs once the match is created, before the joiner starts.
    void PlayAMatch(const std::string& name, const std::vector<std::string>& creatorArgs,
                    const std::vector<std::string>& joinerArgs, const std::string& password = "",
                    const std::function<void()>& between = [] {}) {
        QelProcess creator(QEL_BINARY, "tls-creator-" + name), joiner(QEL_BINARY, "tls-joiner-" + name);
        creator.Start(std::string(kToOnlineMenu) + Create(name, password) + "answer OK 120\npress BtnNewGame\n" +
                          XPlays(0, 5) + kWon + "quit\n",
                      creatorArgs);
        ASSERT_TRUE(server->LogHas("match '" + name + "' created", 120s)) << creator.AllOutput() << server->Log();
        between();
        joiner.Start(std::string(kToOnlineMenu) + ListAndChoose(name, password) + "answer OK 60\n" +
                         "wait TextListMatchs text Disconnect 10\npress BtnNewGame\n" + OPlays(0, 4) + kLost + "quit\n",
                     joinerArgs);
        const auto joinerStatus = joiner.Wait(240s);
        const auto creatorStatus = creator.Wait(60s);
        ASSERT_EQ(joinerStatus, 0) << joiner.AllOutput() << "\ncreator:\n" << creator.AllOutput();
        ASSERT_EQ(creatorStatus, 0) << creator.AllOutput() << "\njoiner:\n" << joiner.AllOutput();
        creatorToken = Kept(creator);
    }

    // The seat's token the program keeps in its options ("wss://host:port TOKEN").
    static std::string Kept(const QelProcess& program) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(program.home())) {
            if (entry.path().filename() != "prefs.json") continue;
            std::stringstream text;
            text << std::ifstream(entry.path()).rdbuf();
            std::smatch m;
            const std::string all = text.str();
            if (std::regex_search(all, m, std::regex(R"("OnlineResume"\s*:\s*"[^ "]+ ([^"]+))"))) return m[1];
        }
        return {};
    }

    TestCertificates pki;
    TestCertificates::Issued ca, cert;
    std::unique_ptr<ServerProcess> server;
    std::string creatorToken;
};

TEST_F(OnlineTls, AFullMatchOverWssWithAPasswordShowsARelayNoPasswordNoTokenAndNoMessage) {
    StartServer(cert);
    ASSERT_TRUE(server->LogHas("(TLS, and plain for local addresses)")) << server->Log();
    CuttableProxy relay(server->port());
    PlayAMatch("secret", Wss(relay.port()), Wss(relay.port()), "hunter2-secret");
    EXPECT_TRUE(server->LogHas("match 'secret': game 1 won by x (line)")) << server->Log();

    const auto connections = relay.carried();
    ASSERT_GE(connections.size(), 2u) << "both players went through the relay";
    for (const auto& c : connections) {
        EXPECT_EQ(c.toServer.rfind("\x16\x03", 0), 0u) << "each connection starts with a TLS handshake";
        EXPECT_GT(c.toClient.size(), 1000u);
    }
    const std::string seen = ReadableFrom(relay);
    for (const char* secret : {"hunter2-secret", "\"password\"", "\"token\"", "\"type\"", "Upgrade: websocket"})
        EXPECT_EQ(seen.find(secret), std::string::npos) << "the relay read " << secret;
    if (!creatorToken.empty()) {
        EXPECT_EQ(seen.find(creatorToken), std::string::npos) << "the relay read the token";
    }

    // The same relay in front of plain WebSocket on loopback (where a password may go):
    // it reads every word, so the look above would have found them.
    CuttableProxy plainRelay(server->port());
    QelProcess plain(QEL_BINARY, "tls-plain-look");
    plain.Start(std::string(kToOnlineMenu) + Create("open-book", "hunter2-secret") + "quit\n",
                {"--server", "localhost:" + std::to_string(plainRelay.port())});
    EXPECT_EQ(plain.Wait(120s), 0) << plain.AllOutput();
    const std::string clear = ReadableFrom(plainRelay);
    for (const char* word : {"hunter2-secret", "\"password\"", "\"token\"", "Upgrade: websocket"})
        EXPECT_NE(clear.find(word), std::string::npos) << word << " in:\n" << clear;
}

TEST_F(OnlineTls, AWrongNameAndAnUnknownIssuerAreRefusedWithTheirReasons) {
    StartServer(cert);
    const std::string port = std::to_string(server->port());
    // The certificate names localhost, not the address.
    const std::string byAddress = Onlooker("tls-wrong-name", {"--server", "wss://127.0.0.1:" + port});
    EXPECT_NE(byAddress.find("the server's certificate is not for '127.0.0.1'"), std::string::npos) << byAddress;
    // A trust store without our authority.
    const auto stranger = pki.Authority("stranger-ca");
    Trust(stranger.cert);
    const std::string unknown = Onlooker("tls-unknown-issuer", Wss(server->port()));
    EXPECT_NE(unknown.find("the server's certificate is from an unknown issuer"), std::string::npos) << unknown;
    EXPECT_EQ(server->Log().find("opened"), std::string::npos) << "no connection stood";
}

TEST_F(OnlineTls, SighupSwapsTheCertificateWhileAMatchIsOpenAndTheMatchPlaysOn) {
    // The files the server is started with, replaced in place later.
    const auto live = pki.dir() / "live";
    TestCertificates::Concatenate({cert.cert}, live.string() + ".pem");
    TestCertificates::Concatenate({cert.key}, live.string() + ".key");
    StartServer({live.string() + ".pem", live.string() + ".key"});
    const auto next = pki.Authority("next-ca");
    const auto renewed = pki.Server(next, "renewed", {"DNS:localhost"});
    const auto newTrust = next.cert;
    // The creator trusts the first authority only, the joiner the second only: the creator's
    // connection, made before the swap, carries the whole match; the joiner's is made after.
    PlayAMatch(
        "renewal", Wss(server->port()), Wss(server->port()), "",
        [&] {
            TestCertificates::Concatenate({renewed.cert}, live.string() + ".pem");
            TestCertificates::Concatenate({renewed.key}, live.string() + ".key");
            server->Signal(SIGHUP);
            ASSERT_TRUE(server->LogHas("new connections use the TLS files as they are now")) << server->Log();
            Trust(newTrust);
        });
    EXPECT_TRUE(server->LogHas("match 'renewal': game 1 won by x (line)")) << server->Log();
    EXPECT_EQ(server->Log().find("resumed"), std::string::npos) << "nobody had to connect again";

    // Damaged files on the next SIGHUP: refused with the reason, the renewed one stays.
    std::ofstream(live.string() + ".pem") << "damaged";
    server->Signal(SIGHUP);
    EXPECT_TRUE(server->LogHas("the TLS files were not taken up again: cannot use the certificate")) << server->Log();
    const std::string still = Onlooker("tls-after-damage", Wss(server->port()));
    EXPECT_NE(still.find("the server offers 0 open matches"), std::string::npos) << still;
}

// ---- A server outside the local network ----------------------------------------------

// This test process (and what it starts) in a network of its own, where the loopback
// interface also carries 198.51.100.7: an address outside every private range, so the
// programs meet a server "on the internet" without leaving the machine. False when the
// system does not allow it (no privilege for namespaces).
bool InAPrivateNetworkWithAPublicAddress() {
    if (::unshare(CLONE_NEWNET) != 0) return false;
    return std::system("ip link set lo up && ip addr add 198.51.100.7/32 dev lo") == 0;
}

TEST_F(OnlineTls, APasswordIsNeverSentInTheClearToAnAddressOutsideTheLocalNetwork) {
    if (!InAPrivateNetworkWithAPublicAddress()) GTEST_SKIP() << "no network namespace for this test (needs root)";
    server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY, std::vector<std::string>{"--bind", "198.51.100.7"});
    const std::vector<std::string> plain{"--server", "198.51.100.7:" + std::to_string(server->port())};
    QelProcess player(QEL_BINARY, "tls-public");
    // With a password: not sent, and the box says why (the match is not opened) ...
    player.Start(std::string(kToOnlineMenu) + "press BtnBoard15\ntype FieldMatchName guarded\n"
                     "type FieldMatchPswrd hunter2-secret\npress BtnNetMatch\nanswer OK 60\n"
                     "expect TextHostInfo active false\nquit\n",
                 plain);
    EXPECT_EQ(player.Wait(120s), 0) << player.AllOutput();
    EXPECT_NE(player.Output().find("the password is not sent: the connection to 198.51.100.7 (198.51.100.7) is not encrypted"),
              std::string::npos) << player.Output();
    // ... without one, the match opens on the same server.
    player.Start(std::string(kToOnlineMenu) + Create("open") + "quit\n", plain);
    EXPECT_EQ(player.Wait(120s), 0) << player.AllOutput();
    EXPECT_TRUE(server->LogHas("match 'open' created")) << server->Log();
    EXPECT_EQ(server->Log().find("'guarded'"), std::string::npos) << server->Log();

    // The same server with a certificate for that address: over wss:// the password goes,
    // and a plain connection from outside is refused by the server itself.
    const auto forAddress = pki.Server(ca, "public", {"IP:198.51.100.7"});
    server = std::make_unique<ServerProcess>(
        QEL_SERVER_BINARY, std::vector<std::string>{"--bind", "198.51.100.7", "--tls-cert", forAddress.cert.string(),
                                                    "--tls-key", forAddress.key.string()});
    QelProcess secure(QEL_BINARY, "tls-public-wss");
    secure.Start(std::string(kToOnlineMenu) + Create("guarded", "hunter2-secret") + "quit\n",
                 {"--server", "wss://198.51.100.7:" + std::to_string(server->port())});
    EXPECT_EQ(secure.Wait(120s), 0) << secure.AllOutput();
    EXPECT_TRUE(server->LogHas("match 'guarded' created by connection 1 (15x15, 300 s, creator x, with password)"))
        << server->Log();
    const std::string refused = Onlooker("tls-public-plain", {"--server", "198.51.100.7:" + std::to_string(server->port())});
    EXPECT_TRUE(server->LogHas("refused a connection from 198.51.100.7: a plain connection from outside the local network"))
        << server->Log() << refused;
}

// ---- Through nginx --------------------------------------------------------------------

// The nginx configuration of docs/deploy.md, moved to loopback ports and the test's files.
std::string DeployedNginxConfig(const std::filesystem::path& dir, std::uint16_t port, std::uint16_t upstream,
                                const TestCertificates::Issued& cert) {
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/docs/deploy.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const auto start = doc.find("```nginx\n");
    const auto end = doc.find("```", start + 9);
    EXPECT_NE(start, std::string::npos) << "docs/deploy.md has no nginx block";
    std::string block = start == std::string::npos ? std::string() : doc.substr(start + 9, end - start - 9);
    const auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = block.find(from);
        EXPECT_NE(at, std::string::npos) << "the nginx block of docs/deploy.md lost '" << from << "'";
        if (at != std::string::npos) block.replace(at, from.size(), to);
    };
    replace("listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
    replace("listen [::]:443 ssl;", "");
    replace("/etc/letsencrypt/live/play.example.org/fullchain.pem", cert.cert.string());
    replace("/etc/letsencrypt/live/play.example.org/privkey.pem", cert.key.string());
    replace("server 127.0.0.1:8770;", "server 127.0.0.1:" + std::to_string(upstream) + ";");
    const std::string d = dir.string();
    return "daemon off;\nworker_processes 1;\npid " + d + "/nginx.pid;\nerror_log " + d + "/error.log info;\n" +
           "events { worker_connections 256; }\nhttp {\n    access_log " + d + "/access.log;\n" +
           "    client_body_temp_path " + d + "/body;\n    proxy_temp_path " + d + "/proxy;\n" +
           "    fastcgi_temp_path " + d + "/fastcgi;\n    uwsgi_temp_path " + d + "/uwsgi;\n" +
           "    scgi_temp_path " + d + "/scgi;\n" + block + "}\n";
}

bool Accepts(std::uint16_t port) {
    const int fd = ConnectToLoopback(port);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

TEST_F(OnlineTls, AFullMatchPlaysOverWssThroughNginxWithTheDeployedConfiguration) {
    server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY);   // plain, on loopback, behind the proxy
    const auto dir = pki.dir() / "nginx";
    std::filesystem::create_directories(dir);
    const std::uint16_t port = FreeLoopbackPort();
    std::ofstream(dir / "nginx.conf") << DeployedNginxConfig(dir, port, server->port(), cert);
    ChildProcess nginx({"/usr/sbin/nginx", "-p", dir.string(), "-c", (dir / "nginx.conf").string(), "-e",
                        (dir / "error.log").string()},
                       dir / "nginx.out");
    ASSERT_TRUE(WaitUntil([&] { return Accepts(port) || !nginx.Running(); }, 30s) && nginx.Running())
        << nginx.Log() << std::ifstream(dir / "error.log").rdbuf();

    PlayAMatch("proxied", Wss(port), Wss(port));
    EXPECT_TRUE(server->LogHas("match 'proxied': game 1 won by x (line)")) << server->Log();
    EXPECT_EQ(nginx.Stop(), 0) << nginx.Log();
}

}  // namespace
}  // namespace qel::test
