// A CI-sized run of qel-loadtest against a real qel-server: a few hundred players for a
// few seconds play whole games with no error (on until one game ended: a loaded machine
// plays fewer moves in the time). Speed is measured by the tool's own report, not judged here.
#include "tests/support/RedisServerProcess.h"
#include "tests/support/ServerProcess.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace qel::server::test {
namespace {

struct Output {
    int status;
    std::string text;
};

Output RunProgram(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "cannot start " + command};
    std::array<char, 4096> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) text += chunk.data();
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST(QelLoadtest, AFewHundredPlayersFinishGamesWithoutAnError) {
    qel::test::ServerProcess server(QEL_SERVER_BINARY, {"--connections-per-address", "1000", "--max-connections", "1000", "--open-matches-per-address", "1000"});
    const Output run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server 127.0.0.1:" + std::to_string(server.port()) +
                                  " --players 300 --seconds 4 --until-finished 1 --think-ms 50 --ramp-seconds 2 --server-pid " +
                                  std::to_string(server.pid()));
    EXPECT_EQ(run.status, 0) << run.text << server.Log().substr(0, 4000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.text, m, std::regex(R"(players 300 \(seated (\d+)\), matches finished (\d+))"))) << run.text;
    EXPECT_EQ(m[1], "300") << run.text;
    EXPECT_GT(std::stoi(m[2]), 0) << run.text;
    EXPECT_NE(run.text.find("errors 0"), std::string::npos) << run.text;
    // The server's own CPU time, read from /proc: a server that moved pieces used some.
    ASSERT_TRUE(std::regex_search(run.text, m, std::regex(R"(server CPU ([0-9.]+) s while measured .*: ([0-9.]+) us per move)")))
        << run.text;
    EXPECT_GT(std::stod(m[2]), 0.0) << run.text;
    EXPECT_TRUE(server.Running());
}

#ifdef QEL_BARE_RELAY_BINARY
// The reference qel-server is measured against (a relay of the same messages without rules)
// must stay one the tool can drive: every player seated, games ended, no error.
TEST(QelLoadtest, DrivesTheBareRelayWithoutAnError) {
    qel::test::ServerProcess relay(QEL_BARE_RELAY_BINARY, {"--no-state", "--game-moves", "10"});
    const Output run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server 127.0.0.1:" + std::to_string(relay.port()) +
                                  " --players 100 --seconds 2 --until-finished 1 --think-ms 20 --ramp-seconds 1");
    EXPECT_EQ(run.status, 0) << run.text << relay.Log().substr(0, 4000);
    EXPECT_NE(run.text.find("players 100 (seated 100)"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("errors 0"), std::string::npos) << run.text;
}
#endif

// The same across two servers on one Redis of the test's own: every match has a player on
// each server, so every move crosses the relay; the tool also reports Redis's work per move.
TEST(QelLoadtest, AFewHundredPlayersOnTwoServersOverRedisFinishGamesWithoutAnError) {
    qel::test::RedisServerProcess redis;
    const std::vector<std::string> args{"--connections-per-address", "1000", "--max-connections", "1000", "--open-matches-per-address", "1000", "--redis",
                                        redis.addressText()};
    qel::test::ServerProcess a(QEL_SERVER_BINARY, args), b(QEL_SERVER_BINARY, args);
    const Output run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server 127.0.0.1:" + std::to_string(a.port()) +
                                  ",127.0.0.1:" + std::to_string(b.port()) + " --redis " + redis.addressText() +
                                  " --players 300 --seconds 4 --until-finished 1 --think-ms 50 --ramp-seconds 2");
    EXPECT_EQ(run.status, 0) << run.text << a.Log().substr(0, 4000) << b.Log().substr(0, 4000);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.text, m, std::regex(R"(players 300 \(seated (\d+)\), matches finished (\d+))"))) << run.text;
    EXPECT_EQ(m[1], "300") << run.text;
    EXPECT_GT(std::stoi(m[2]), 0) << run.text;
    EXPECT_NE(run.text.find("errors 0"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("redis per move: "), std::string::npos) << run.text;
    for (const auto port : {a.port(), b.port()})
        EXPECT_NE(run.text.find(fmt::format("server 127.0.0.1:{} (matches created there): seated 150,", port)), std::string::npos)
            << run.text;
    EXPECT_TRUE(a.Running() && b.Running());
}

// A server that hangs (SIGSTOP) takes connections into its backlog and answers nothing: the
// tool must call that a failure, by kind, never "errors 0".
TEST(QelLoadtest, AServerThatAnswersNothingFailsTheRun) {
    qel::test::ServerProcess server(QEL_SERVER_BINARY);
    ASSERT_EQ(kill(server.pid(), SIGSTOP), 0);
    const Output run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server 127.0.0.1:" + std::to_string(server.port()) +
                                  " --players 4 --seconds 1 --ramp-seconds 0 --deadline-ms 1000");
    kill(server.pid(), SIGCONT);
    EXPECT_EQ(run.status, 1) << run.text;
    EXPECT_NE(run.text.find("errors of kind 'never seated': 4"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find("THE SERVICE MISBEHAVED"), std::string::npos) << run.text;
    EXPECT_TRUE(server.Running());
}

// The fault experiment at a small size: Redis killed and started again under a running load
// across two servers. The run must fail (the service refused moves meanwhile), and every move
// a player was told of must be in the store at the end.
TEST(QelLoadtest, ARedisKilledMidRunLosesNoMoveAPlayerWasToldOf) {
    qel::test::RedisServerProcess redis({.appendOnly = true});
    const std::vector<std::string> args{"--connections-per-address", "1000", "--max-connections", "1000", "--open-matches-per-address", "1000", "--redis",
                                        redis.addressText()};
    qel::test::ServerProcess a(QEL_SERVER_BINARY, args), b(QEL_SERVER_BINARY, args);
    Output run;
    std::thread load([&] {
        run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server 127.0.0.1:" + std::to_string(a.port()) +
                         ",127.0.0.1:" + std::to_string(b.port()) + " --redis " + redis.addressText() +
                         " --check-stored --players 40 --seconds 6 --think-ms 50 --ramp-seconds 1");
    });
    // Once moves are being stored, Redis goes and comes back.
    server::RedisConnection probe(redis.address());
    const bool playing = qel::test::WaitUntil([&] {
        try {
            return probe.Command({"KEYS", "qel:match:*:moves"}).elements.size() >= 5;
        } catch (const server::RedisError&) {
            return false;
        }
    }, std::chrono::seconds(60));
    redis.Kill();
    const bool noticed = a.LogHas("Redis cannot be reached");
    redis.Restart();
    load.join();
    ASSERT_TRUE(playing) << run.text;
    EXPECT_TRUE(noticed) << a.Log().substr(0, 4000);
    EXPECT_EQ(run.status, 1) << run.text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.text, m, std::regex(R"(moves told and looked for in the store: (\d+), not there: (\d+))")))
        << run.text;
    EXPECT_GT(std::stoi(m[1]), 0) << run.text;
    EXPECT_EQ(m[2], "0") << run.text;
    EXPECT_NE(run.text.find("errors of kind 'refused: unavailable'"), std::string::npos) << run.text;
    EXPECT_TRUE(a.Running() && b.Running());
}

TEST(QelLoadtest, RefusesAServerThatIsNotThisMachineOrSpeaksTls) {
    const struct {
        const char* server;
        const char* words;
    } cases[] = {{"192.0.2.1:8770", "loopback only"}, {"wss://127.0.0.1:8443", "not wss://"}};
    for (const auto& c : cases) {
        const Output run = RunProgram(std::string(QEL_LOADTEST_BINARY) + " --server " + c.server + " --players 2 --seconds 1");
        EXPECT_EQ(run.status, 2) << c.server;
        EXPECT_NE(run.text.find(c.words), std::string::npos) << run.text;
    }
}

}  // namespace
}  // namespace qel::server::test
