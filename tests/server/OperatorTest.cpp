// qel-server as an operator runs it: /healthz and /metrics on the game's port and on the
// admin port (Prometheus' own parser reads the metrics; no name, token or address in
// them); health that follows a real Redis going and coming back; log lines for the journal;
// readiness told to a service manager's socket; a descriptor limit far below the
// connections that come, met without burning a core; Redis AUTH from a file or the
// environment.
#include "tests/server/ServerTestSupport.h"
#include "tests/support/HttpGet.h"
#include "tests/support/Loopback.h"
#include "tests/support/RedisServerProcess.h"
#include "tests/state/TempDir.h"

#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <fstream>
#include <map>
#include <regex>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;
using qel::test::HttpGet;
using qel::test::RedisServerProcess;
using qel::test::TempDir;
using qel::test::WaitUntil;

// Prometheus' own parser (python3-prometheus-client) reads the text: every sample as
// "name{label=value,...} value", sorted. Empty when it refuses the text.
std::map<std::string, double> ParsePrometheus(const std::string& text, const std::filesystem::path& folder) {
    const auto input = folder / "metrics.txt", output = folder / "samples.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before Python
    // opens it.
    std::ofstream(input) << text;
    const std::string script =
        "import sys\n"
        "from prometheus_client.parser import text_string_to_metric_families\n"
        "for f in text_string_to_metric_families(open(sys.argv[1]).read()):\n"
        "    for s in f.samples:\n"
        "        labels = ','.join(k + '=' + v for k, v in sorted(s.labels.items()))\n"
        "        print(s.name + ('{' + labels + '}' if labels else ''), s.value)\n";
    std::ofstream(folder / "parse.py") << script;
    // Errors go to the same file as the samples, so when Python fails that file holds its message
    // for the report below.
    const std::string command = "/usr/bin/python3 " + (folder / "parse.py").string() + " " + input.string() + " > " +
                                output.string() + " 2>&1";
    std::map<std::string, double> samples;
    if (std::system(command.c_str()) != 0) {
        std::ifstream in(output);
        ADD_FAILURE() << "the metrics do not parse: " << std::string(std::istreambuf_iterator<char>(in), {});
        return samples;
    }
    std::ifstream in(output);
    // Reads word by word, a name and then its value, as in "qel_matches{state=open} 1.0"; this
    // holds as long as no label value has a space in it.
    for (std::string name; in >> name;) in >> samples[name];
    return samples;
}

TEST(Operator, BothPortsServeHealthAndMetricsThatParseCountTheGameAndNameNobody) {
    TempDir folder;
    const std::uint16_t adminPort = qel::test::FreeLoopbackPort();
    ServerProcess server(QEL_SERVER_BINARY, {"--admin-port", std::to_string(adminPort)});
    Seated s = StartMatch(server.port(), "the secret name", Options(15, 300), "sesame");
    // A fatal failure inside a helper ends only the helper, so the test looks for one itself
    // before it uses s.
    ASSERT_FALSE(HasFailure()) << server.Log();
    PlayMoves(s, 0, 3);
    ProtocolPlayer guesser(server.port());
    guesser.Send(net::CreateMsg{"lobby match", "other", Options()});
    ASSERT_TRUE(guesser.Next<net::CreatedMsg>());
    ProtocolPlayer wrong(server.port());
    wrong.Send(net::JoinMsg{"lobby match", "wrong"});
    const auto refused = wrong.Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::WrongPassword);

    for (const std::uint16_t port : {server.port(), adminPort}) {
        const auto health = HttpGet(port, "/healthz");
        EXPECT_EQ(health.status, 200) << port;
        EXPECT_EQ(health.body, "ok\n");
        // The figures are the loop's: one pass later they are there.
        std::map<std::string, double> m;
        // Each try fetches a new page, checks it for secrets and leaves the parsed figures in m
        // for the checks after the wait.
        ASSERT_TRUE(WaitUntil([&] {
            const auto page = HttpGet(port, "/metrics");
            if (page.status != 200) return false;
            for (const std::string& secret : std::vector<std::string>{"the secret name", "lobby match", "sesame", "other", s.creatorToken, s.joinerToken, "127.0.0.1"})
                EXPECT_EQ(page.body.find(secret), std::string::npos) << "the metrics show '" << secret << "'";
            EXPECT_NE(page.headers.find("text/plain; version=0.0.4"), std::string::npos) << page.headers;
            m = ParsePrometheus(page.body, folder.path());
            // A figure missing from the page reads as 0, so the wait goes on until the lobby match
            // is counted.
            return m["qel_matches{state=open}"] == 1;
        })) << server.Log();
        EXPECT_EQ(m["qel_moves_total"], 3);
        // The two players of s, guesser and wrong are still connected, which makes four.
        EXPECT_EQ(m["qel_connections"], 4);
        EXPECT_EQ(m["qel_matches{state=running}"], 1);
        EXPECT_EQ(m["qel_refusals_total{code=wrong-password}"], 1);
        EXPECT_EQ(m["qel_refusals_total{code=bad-token}"], 0);
        EXPECT_GE(m["qel_relay_seconds_count"], 3);
        // Prometheus buckets are cumulative, so the last one, up to infinity, holds every
        // observation and equals the count.
        EXPECT_EQ(m["qel_relay_seconds_bucket{le=+Inf}"], m["qel_relay_seconds_count"]);
        EXPECT_EQ(m["qel_up"], 1);
    }
    EXPECT_EQ(HttpGet(server.port(), "/elsewhere").status, 404);
    // The admin port is for the pages only.
    ProtocolPlayer intruder(adminPort);
    EXPECT_FALSE(intruder.opened());
    PlayToTheEnd(s, 3);
}

TEST(Operator, HealthIs503WhileRedisIsDownAnd200WhenItIsBack) {
    RedisServerProcess redis;
    ServerProcess server(QEL_SERVER_BINARY, {"--redis", redis.addressText()});
    ASSERT_TRUE(WaitUntil([&] { return HttpGet(server.port(), "/healthz").status == 200; })) << server.Log();
    redis.Stop();
    ASSERT_TRUE(WaitUntil([&] { return HttpGet(server.port(), "/healthz").status == 503; })) << server.Log();
    EXPECT_NE(HttpGet(server.port(), "/healthz").body.find("store does not answer"), std::string::npos);
    EXPECT_TRUE(server.LogHas("error: the match store does not answer")) << server.Log();
    EXPECT_TRUE(server.Running());
    redis.Restart();
    ASSERT_TRUE(WaitUntil([&] { return HttpGet(server.port(), "/healthz").status == 200; })) << server.Log();
    EXPECT_TRUE(server.LogHas("the match store answers again")) << server.Log();
}

// As systemd starts it: JOURNAL_STREAM names the file standard error is.
void AsUnderTheJournal() {
    // The variable is the device and inode of descriptor 2 joined by a colon, so 12 and 3456 give
    // "12:3456". It has to be taken once standard error is the file the server will write to, or
    // the pair would name another file.
    struct stat st {};
    fstat(STDERR_FILENO, &st);
    setenv("JOURNAL_STREAM", (std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)).c_str(), 1);
}

TEST(Operator, UnderTheJournalEachLineCarriesItsPriorityAndNoTimeOfItsOwn) {
    // A descriptor limit below --max-connections gives a warning.
    ServerProcess server(QEL_SERVER_BINARY, {"--max-connections", "1024"}, [] {
        AsUnderTheJournal();
        // Soft and hard limit are both lowered: with the hard one left high, the server could
        // raise its soft limit again.
        const rlimit low{256, 256};
        setrlimit(RLIMIT_NOFILE, &low);
    });
    ASSERT_TRUE(server.LogHas("<6>listening on 127.0.0.1 port")) << server.Log();
    // One copy of the log, taken after the listening line, serves the checks below, so the warning
    // has to be there by then.
    const std::string log = server.Log();
    EXPECT_NE(log.find("<4>the descriptor limit 256 is below --max-connections 1024"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // regex_match wants the whole line to fit, so a line without its priority in front fails;
        // 6 is information and 4 a warning, as in syslog.
        EXPECT_TRUE(std::regex_match(line, std::regex("<[0-7]>.*"))) << line;
        EXPECT_FALSE(std::regex_search(line, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d)"))) << line;
    }
}

TEST(Operator, ElsewhereLinesCarryATimeAndErrorsSaySo) {
    TempDir folder;
    std::ofstream(folder / "not-a-folder") << "x";
    ServerProcess server(QEL_SERVER_BINARY, {});
    EXPECT_TRUE(std::regex_search(server.Log(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ qel-server: listening)"))) << server.Log();
    try {
        // The server cannot start here, so the constructor throws and what() carries the lines the
        // server logged; reaching FAIL means it started after all.
        ServerProcess broken(QEL_SERVER_BINARY, {"--state", (folder / "not-a-folder").string()});
        FAIL() << "started on a state folder that is a file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("qel-server: error: cannot keep the matches"), std::string::npos) << e.what();
    }
}

// The service manager's end of sd_notify: a datagram socket in the test's folder.
class NotifySocket {
public:
    explicit NotifySocket(const std::filesystem::path& path) : path_(path.string()) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path_.c_str());
        // Bound in the constructor, so the socket is there before a server started later sends its
        // first message.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // recv gives up after a second, so that WaitUntil gets to look at its limit even when
        // nothing comes.
        timeval limit{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~NotifySocket() { close(fd_); }
    const std::string& path() const { return path_; }
    // Everything told until `what` is among it, or the limit passes.
    bool Hears(const std::string& what) {
        // What was heard is kept over calls, a newline after each datagram, so a message that came
        // along with an earlier one is still found.
        return WaitUntil([&] {
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) heard_.append(buffer, static_cast<std::size_t>(n)).push_back('\n');
            return heard_.find(what) != std::string::npos;
        });
    }
    const std::string& heard() const { return heard_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string heard_;
};

TEST(Operator, TheServiceManagerHearsReadyOnceItServesAndStoppingWhenItStops) {
    TempDir folder;
    NotifySocket manager(folder / "notify");
    ServerProcess server(QEL_SERVER_BINARY, {}, [&] { setenv("NOTIFY_SOCKET", manager.path().c_str(), 1); });
    ASSERT_TRUE(manager.Hears("READY=1")) << manager.heard();
    // Hears returned as soon as READY=1 was in, and nothing more is read here, so the status has
    // to come with it or before it.
    EXPECT_NE(manager.heard().find("STATUS=serving on port " + std::to_string(server.port())), std::string::npos) << manager.heard();
    EXPECT_EQ(manager.heard().find("STOPPING=1"), std::string::npos);
    ASSERT_EQ(server.Stop(), 0);
    // A datagram waits in the manager's socket after its sender has gone, so it can be read once
    // Stop has returned.
    EXPECT_TRUE(manager.Hears("STOPPING=1")) << manager.heard();
}

// Processor seconds the process has used, from /proc/PID/stat (utime and stime).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program's name in brackets and may itself hold spaces or brackets,
    // so counting starts after the last closing one. The + 2 skips the bracket and the space,
    // which leaves field 3 first.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // Both are in clock ticks: with 100 ticks a second, 250 and 50 make 3.0 seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST(Operator, OutOfDescriptorsTheServerWaitsCalmlySaysWhyAndServesAgainAfterwards) {
#if defined(__SANITIZE_ADDRESS__)
    // The undefined-behaviour sanitizer's vptr check reads the object through a pipe of its
    // own: in a server with no descriptor left it cannot, and takes a virtual call in
    // Boost.System for a bad one (its suppressions file cannot be opened then either).
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the plain build runs this";
#endif
    // Both connection limits lie far above the 64 descriptors set below and the 200 connections
    // made from one address, so it is the descriptors that run out.
    ServerProcess server(QEL_SERVER_BINARY, {"--max-connections", "1000", "--connections-per-address", "1000"}, [] {
        const rlimit low{64, 64};
        setrlimit(RLIMIT_NOFILE, &low);
    });
    std::vector<int> sockets;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 200; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);   // waits in the listen queue when not taken
        sockets.push_back(fd);
    }
    ASSERT_TRUE(server.LogHas("cannot take new connections (Too many open files")) << server.Log();
    const auto said = [&] {
        const std::string log = server.Log();
        std::size_t n = 0;
        for (std::size_t at = 0; (at = log.find("cannot take new connections", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    const std::size_t saidBefore = said();
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds(server.pid());
    std::this_thread::sleep_for(3s);   // the span measured
    const double cpu = CpuSeconds(server.pid()) - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    // A loop that tried again without a pause would use about a whole core, a ratio near 1; the
    // check allows less than 0.3 s in the 3 s slept.
    EXPECT_LT(cpu / wall, 0.10) << cpu << " s of processor in " << wall << " s";
    // One line a second gives at most four in a span of 3 s, as at 0, 1, 2 and 3.
    EXPECT_LE(said() - saidBefore, 4u) << "said more than once a second:\n" << server.Log();
    EXPECT_TRUE(server.Running());
    // Closing the test's ends lets the server release its own descriptors, which takes it a
    // moment; hence the wait.
    for (int fd : sockets) close(fd);
    // The descriptors come back: a player is served again.
    ASSERT_TRUE(WaitUntil([&] { return HttpGet(server.port(), "/healthz").status == 200; })) << server.Log();
    ProtocolPlayer player(server.port());
    player.Send(net::ListMsg{});
    EXPECT_TRUE(player.Next<net::MatchesMsg>()) << server.Log();
}

// How a server is given Redis' credentials, and whether it reaches Redis with them.
struct Auth {
    const char* name;
    const char* user;   // of the Redis: empty for requirepass
    const char* fileLine;   // nullptr: no file
    const char* envUser;
    const char* envPassword;
    bool reaches;
    const char* says;   // in the log
};

class RedisAuth : public testing::TestWithParam<Auth> {};

TEST_P(RedisAuth, TheServerReachesRedisOnlyWithTheRightCredentialsAndNeverShowsThem) {
    const Auth& a = GetParam();
    RedisServerProcess::Options options;
    options.user = a.user;
    // The piece searched for in the log and the command line begins both this password and the
    // wrong one among the cases, so one search covers either.
    options.password = "pa55-w0rd";
    RedisServerProcess redis(options);
    TempDir folder;
    std::vector<std::string> args{"--redis", redis.addressText()};
    // An empty string is still a file, one with a bare line end; only nullptr means none.
    if (a.fileLine) {
        std::ofstream(folder / "auth") << a.fileLine << "\n";
        args.insert(args.end(), {"--redis-auth-file", (folder / "auth").string()});
    }
    const auto environment = [&] {
        if (a.envUser) setenv("QEL_REDIS_USER", a.envUser, 1);
        if (a.envPassword) setenv("QEL_REDIS_PASSWORD", a.envPassword, 1);
    };
    std::string log;
    try {
        // The constructor throws when the server does not come up, so a case ends in one of two
        // places: here when Redis was reached, or in the handler below. The two checks on
        // a.reaches catch a case that went the wrong way.
        ServerProcess server(QEL_SERVER_BINARY, args, environment);
        log = server.Log();
        EXPECT_TRUE(a.reaches) << log;
        Seated s = StartMatch(server.port(), "behind a password");
        EXPECT_FALSE(HasFailure()) << server.Log();
        // The arguments in cmdline are parted by zero bytes; read through iterators into a
        // std::string they are all searched, not just the first.
        std::ifstream cmdline("/proc/" + std::to_string(server.pid()) + "/cmdline");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(cmdline)), {}).find("pa55"), std::string::npos);
    } catch (const std::runtime_error& e) {
        log = e.what();
        EXPECT_FALSE(a.reaches) << log;
    }
    EXPECT_NE(log.find(a.says), std::string::npos) << log;
    EXPECT_EQ(log.find("pa55"), std::string::npos) << "the password is in the log:\n" << log;
}

// In the last three cases the log must name the cause: no credentials given, credentials refused
// by Redis, or a file that holds none, which is about the file and not about Redis.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedisAuth,
    testing::Values(Auth{"PasswordFromTheEnvironment", "", nullptr, nullptr, "pa55-w0rd", true, "matches are kept in Redis"},
                    Auth{"UserAndPasswordFromAFile", "qel", "qel pa55-w0rd", nullptr, nullptr, true, "matches are kept in Redis"},
                    Auth{"UserAndPasswordFromTheEnvironment", "qel", nullptr, "qel", "pa55-w0rd", true, "matches are kept in Redis"},
                    Auth{"NoneGiven", "", nullptr, nullptr, nullptr, false, "NOAUTH"},
                    Auth{"AWrongPassword", "qel", "qel pa55-wrong", nullptr, nullptr, false, "AUTH refused"},
                    Auth{"AnEmptyFile", "", "", nullptr, nullptr, false, "must hold PASSWORD or USER PASSWORD"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qel::server::test
