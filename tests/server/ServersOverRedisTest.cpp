// Several real qel-server processes on one real redis-server, as a service past one machine
// runs: players on different servers play one match; a server killed mid-match (kill -9)
// loses nothing, its players go on on another with every move and both clocks; Redis itself
// restarted from its append-only file loses no move it had taken.
#include "server/RedisMatchStore.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/CuttableProxy.h"
#include "tests/support/RedisServerProcess.h"

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;
using qel::test::RedisServerProcess;
using qel::test::WaitUntil;

struct TwoServers {
    explicit TwoServers(RedisServerProcess::Options options = {})
        : redis(options), a(QEL_SERVER_BINARY, {"--redis", redis.addressText()}),
          b(QEL_SERVER_BINARY, {"--redis", redis.addressText()}) {}
    // What the shared store holds of a match, read as a third server would.
    std::optional<MatchRecord> Stored(const std::string& name) {
        RedisMatchStore store({redis.address()});
        return store.Load(name);
    }
    RedisServerProcess redis;
    ServerProcess a, b;
};

net::MatchesMsg ListFrom(ProtocolPlayer& p) {
    p.Send(net::ListMsg{});
    return p.Next<net::MatchesMsg>().value_or(net::MatchesMsg{});
}

TEST(ServersOverRedis, PlayersOnTwoServersPlayOneMatchToTheEnd) {
    TwoServers servers;
    ProtocolPlayer creator(servers.a.port());
    creator.Send(net::CreateMsg{"across", "", Options(15, 300)});
    ASSERT_TRUE(creator.Next<net::CreatedMsg>()) << servers.a.Log();
    // The lobby is shared: a player on the other server sees the match and joins it there.
    ProtocolPlayer onlooker(servers.b.port());
    const auto list = ListFrom(onlooker);
    ASSERT_EQ(list.matches.size(), 1u);
    EXPECT_EQ(list.matches[0].name, "across");

    Seated s = StartMatch(servers.a.port(), "across 2", Options(15, 300), "", servers.b.port());
    ASSERT_FALSE(HasFailure()) << servers.a.Log() << servers.b.Log();
    PlayToTheEnd(s);
    EXPECT_TRUE(servers.a.LogHas("match 'across 2': game 1 won by x (line)")) << servers.a.Log();
    const auto stored = servers.Stored("across 2");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->moves, Laid(9));
    ASSERT_TRUE(stored->result);
    EXPECT_EQ(stored->result->winner, net::Side::X);
}

// Which server dies: the one the match lives on (its creator's), or the one of the joiner.
struct Killed {
    const char* name;
    bool home;
};

class ServerKilledMidMatch : public testing::TestWithParam<Killed> {};

TEST_P(ServerKilledMidMatch, ItsPlayerGoesOnOnTheOtherWithEveryMoveAndBothClocks) {
    TwoServers servers;
    Seated s = StartMatch(servers.a.port(), "survivor", Options(15, 300), "", servers.b.port());
    ASSERT_FALSE(HasFailure()) << servers.a.Log() << servers.b.Log();
    PlayMoves(s, 0, 4);
    const auto before = servers.Stored("survivor");
    ASSERT_TRUE(before);
    ASSERT_EQ(before->moves, Laid(4));

    const bool home = GetParam().home;
    (home ? servers.a : servers.b).Kill();
    auto& orphan = home ? s.creator : s.joiner;
    const std::string token = home ? s.creatorToken : s.joinerToken;
    auto& survivor = home ? servers.b : servers.a;
    ASSERT_TRUE(orphan->WaitClosed());

    // The orphaned player connects to the server still running and resumes with its token.
    orphan = std::make_unique<ProtocolPlayer>(survivor.port());
    orphan->Send(net::ResumeMsg{token});
    const auto resumed = orphan->Next<net::StateMsg>(60s);
    ASSERT_TRUE(resumed) << survivor.Log();
    EXPECT_EQ(resumed->moves, Laid(4));
    EXPECT_EQ(resumed->toMove, net::Side::X);
    EXPECT_EQ(resumed->status, net::GameStatus::Playing);
    // O's clock stands where O's last move left it; X, to move, has at least what it had.
    EXPECT_EQ(resumed->clocks.oUsedMs, before->clocks.oUsedMs);
    EXPECT_GE(resumed->clocks.xUsedMs, before->clocks.xUsedMs);
    EXPECT_EQ(resumed->clocks.limitMs, 300'000);

    // The other player's connection never broke: its server goes on with it.
    if (home) {
        const auto toJoiner = s.joiner->Next<net::StateMsg>(60s);
        ASSERT_TRUE(toJoiner) << survivor.Log();
        EXPECT_EQ(toJoiner->moves, Laid(4));
    }
    PlayToTheEnd(s, 4);
    const auto after = servers.Stored("survivor");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->moves, Laid(9));
    ASSERT_TRUE(after->result);
    EXPECT_EQ(after->result->reason, net::EndReason::Line);
    EXPECT_GE(after->clocks.oUsedMs, before->clocks.oUsedMs);
}

INSTANTIATE_TEST_SUITE_P(Either, ServerKilledMidMatch,
                         testing::Values(Killed{"TheMatchsHome", true}, Killed{"TheJoinersServer", false}),
                         [](const auto& info) { return info.param.name; });

TEST(ServersOverRedis, ARedisRestartLosesNoMoveItTook) {
    TwoServers servers({.appendOnly = true});
    Seated s = StartMatch(servers.a.port(), "persisted", Options(15, 300), "", servers.b.port());
    ASSERT_FALSE(HasFailure());
    PlayMoves(s, 0, 4);
    servers.redis.Kill();  // kill -9: only what is in the append-only file comes back
    servers.redis.Restart();
    const auto back = servers.Stored("persisted");
    ASSERT_TRUE(back) << servers.redis.Log();
    EXPECT_EQ(back->moves, Laid(4));
    // The servers find Redis again by themselves, relay included, and the match goes on.
    RedisConnection raw(servers.redis.address());
    ASSERT_TRUE(WaitUntil([&] {
        const auto subscribers =
            raw.Command({"PUBSUB", "NUMSUB", RedisMatchStore::MatchKey("persisted") + ":relay"}).elements.at(1).integer;
        return subscribers == 2;
    }, 60s));
    PlayToTheEnd(s, 4);
    const auto after = servers.Stored("persisted");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->moves, Laid(9));
}

TEST(ServersOverRedis, AMatchWhoseServerAndPlayersAllVanishIsEndedByTheOtherServer) {
    RedisServerProcess redis;
    ServerProcess a(QEL_SERVER_BINARY, {"--redis", redis.addressText(), "--abandon-seconds", "1"});
    ServerProcess b(QEL_SERVER_BINARY, {"--redis", redis.addressText(), "--abandon-seconds", "1"});
    {
        Seated s = StartMatch(a.port(), "vanished", Options(15, 300));
        ASSERT_FALSE(HasFailure());
        PlayMoves(s, 0, 3);
        a.Kill();
    }  // both players are gone with their server, and never come back
    ASSERT_TRUE(b.LogHas("match 'vanished': its server is gone and so are its players", 60s)) << b.Log();
    ASSERT_TRUE(b.LogHas("match 'vanished' closed", 60s)) << b.Log();
    RedisMatchStore store({redis.address()});
    EXPECT_FALSE(store.Load("vanished"));
    EXPECT_EQ(store.Count(), 0u);
}

// The joiner plays on the other server than the match's home, through a link that goes
// silent past the seat's time: its server finds out by its silence limit, the home gives the
// seat up. Back on either server, the joiner hears the end the home decided and has its seat
// again; away again once the creator left and the match closed, it hears on either server
// that end and that the match is closed, until the keeping time is over.
struct Where {
    const char* name;
    bool home;   // at the match's home, else on the other server
};

class BackLateOnEitherServer : public testing::TestWithParam<Where> {};

TEST_P(BackLateOnEitherServer, HearsTheEndTheHomeDecided) {
    RedisServerProcess redis;
    const std::vector<std::string> args{"--redis", redis.addressText(), "--abandon-seconds", "1", "--idle-seconds", "2",
                                        "--keep-ended-seconds", "8"};
    ServerProcess a(QEL_SERVER_BINARY, args), b(QEL_SERVER_BINARY, args);
    qel::test::CuttableProxy network(b.port());
    Seated s = StartMatch(a.port(), "cut off", Options(15, 300), "", network.port());
    ASSERT_FALSE(HasFailure()) << a.Log() << b.Log();
    PlayMoves(s, 0, 3);
    network.Silence();
    const auto over = s.creator->Next<net::OverMsg>(60s);
    ASSERT_TRUE(over) << a.Log() << b.Log();
    EXPECT_EQ(over->result.reason, net::EndReason::Abandon);
    EXPECT_EQ(over->result.winner, net::Side::X);
    network.Up();
    ASSERT_TRUE(s.joiner->WaitClosed());
    const auto isTheEnd = [&](const std::optional<net::StateMsg>& state) {
        ExpectTheJoinersEnd(state, s.joinerToken, *over, 3);
    };
    ServerProcess& there = GetParam().home ? a : b;
    ServerProcess& elsewhere = GetParam().home ? b : a;

    auto late = std::make_unique<ProtocolPlayer>(there.port());
    late->Send(net::ResumeMsg{s.joinerToken});
    isTheEnd(late->Next<net::StateMsg>(60s));
    const auto back = s.creator->Next<net::OpponentMsg>(60s);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->present);

    late.reset();
    ASSERT_TRUE(s.creator->Next<net::OpponentMsg>(60s));   // away again
    s.creator->Send(net::CancelMsg{});
    ASSERT_TRUE(a.LogHas("match 'cut off' closed", 60s)) << a.Log();
    RedisConnection raw(redis.address());
    EXPECT_GT(raw.Command({"PTTL", "qel:ended:" + s.joinerToken}).integer, 0) << "kept for a bounded time";
    for (ServerProcess* server : {&elsewhere, &there}) {
        ProtocolPlayer later(server->port());
        later.Send(net::ResumeMsg{s.joinerToken});
        isTheEnd(later.Next<net::StateMsg>(60s));
        EXPECT_TRUE(later.Next<net::CancelledMsg>(60s));
    }

    // Past the keeping time, on either server, the token is of nothing; so is a stranger's.
    ASSERT_TRUE(qel::test::WaitUntil([&] { return raw.Command({"EXISTS", "qel:ended:" + s.joinerToken}).integer == 0; }, 60s));
    for (const std::string& token : {s.joinerToken, std::string("0123456789abcdef0123456789abcdef")})
        for (ServerProcess* server : {&a, &b}) {
            ProtocolPlayer gone(server->port());
            gone.Send(net::ResumeMsg{token});
            const auto refused = gone.Next<net::ErrorMsg>(60s);
            ASSERT_TRUE(refused) << token;
            EXPECT_EQ(refused->code, net::ErrorCode::BadToken);
            EXPECT_TRUE(gone.seen.empty()) << "no state before the refusal";
        }
}

INSTANTIATE_TEST_SUITE_P(Either, BackLateOnEitherServer,
                         testing::Values(Where{"AtTheMatchsHome", true}, Where{"OnTheOtherServer", false}),
                         [](const auto& info) { return info.param.name; });

TEST(ServersOverRedis, AWrongOrUnreachableRedisStopsTheServerWithAReason) {
    struct Case {
        std::string redis;
        int status;
        const char* says;
    };
    const Case cases[] = {{"host:", 2, "--redis: \"host:\" is not HOST:PORT"},
                          {"127.0.0.1:99999", 2, "from 1 to 65535"},
                          {"127.0.0.1:" + std::to_string(qel::test::FreeLoopbackPort()), 1, "cannot reach Redis at 127.0.0.1:"}};
    const auto folder = std::filesystem::temp_directory_path();
    for (const auto& c : cases) {
        const auto log = folder / ("qel-server-redis-" + std::to_string(getpid()) + ".log");
        std::filesystem::remove(log);
        qel::test::ChildProcess server({QEL_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1", "--redis", c.redis}, log);
        ASSERT_TRUE(WaitUntil([&] { return !server.Running(); })) << c.redis;
        EXPECT_EQ(server.Stop(), c.status) << c.redis << ": " << server.Log();
        EXPECT_NE(server.Log().find(c.says), std::string::npos) << server.Log();
        std::filesystem::remove(log);
    }
}

}  // namespace
}  // namespace qel::server::test
