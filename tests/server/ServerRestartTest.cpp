// qel-server on its own state folder (no Redis) stopped in the middle of a running match,
// killed (kill -9) or stopped cleanly (SIGTERM, as an upgrade does), and started again on the
// same folder and port: every move a player was told of, both tokens and both clocks come
// back, and the players resume with their tokens. A journal whose last line a crash tore
// comes back with every good line.
#include "tests/server/ServerTestSupport.h"
#include "tests/state/TempDir.h"

#include <fstream>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;
using qel::test::TempDir;

struct Restart {
    TempDir state;
    std::unique_ptr<ServerProcess> server;
    std::uint16_t port = 0;
    std::vector<std::string> options;   // more of the server's options

    void Start() {
        std::vector<std::string> args{"--state", state.path().string()};
        args.insert(args.end(), options.begin(), options.end());
        if (port != 0) args.insert(args.end(), {"--port", std::to_string(port)});
        server = std::make_unique<ServerProcess>(QEL_SERVER_BINARY, args);
        port = server->port();
    }
};

// Plays moves [0, count) and returns the clocks the last one was told with.
net::Clocks PlayAndKeepClocks(Seated& s, std::size_t count) {
    PlayMoves(s, 0, count - 1);
    const auto last = XWinsInNine()[count - 1];
    ProtocolPlayer& mover = count % 2 == 1 ? *s.creator : *s.joiner;
    mover.Send(last);
    net::Clocks told;
    for (auto* p : {s.creator.get(), s.joiner.get()}) {
        auto moved = p->Next<net::MovedMsg>();
        EXPECT_TRUE(moved) << "move " << count << " was not relayed";
        if (moved) told = moved->clocks;
    }
    return told;
}

// Both players connect again and resume; each hears the whole match as it was. `since` is
// when the server was started again: the side to move is charged no more than that.
void ResumeBoth(Seated& s, std::uint16_t port, std::size_t moves, const net::Clocks& told,
                std::chrono::steady_clock::time_point since, const std::string& log) {
    for (auto [player, token] : {std::pair{&s.creator, s.creatorToken}, std::pair{&s.joiner, s.joinerToken}}) {
        ASSERT_TRUE((*player)->WaitClosed());
        *player = std::make_unique<ProtocolPlayer>(port);
        (*player)->Send(net::ResumeMsg{token});
        const auto state = (*player)->Next<net::StateMsg>(60s);
        ASSERT_TRUE(state) << log;
        EXPECT_EQ(state->moves, Laid(moves));
        EXPECT_EQ(state->status, net::GameStatus::Playing);
        EXPECT_EQ(state->toMove, moves % 2 == 0 ? net::Side::X : net::Side::O);
        // The clocks stand where the last move left them: no time ran while no server did.
        // The side to move has used its turn since at most.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
        const net::Side toMove = moves % 2 == 0 ? net::Side::X : net::Side::O;
        EXPECT_EQ(state->clocks.limitMs, 300'000);
        EXPECT_EQ(state->clocks.Used(net::Other(toMove)), told.Used(net::Other(toMove)));
        EXPECT_GE(state->clocks.Used(toMove), told.Used(toMove));
        EXPECT_LE(state->clocks.Used(toMove), told.Used(toMove) + elapsed.count() + 1000) << "the time without a server was charged";
    }
}

class ServerStopped : public testing::TestWithParam<const char*> {};

TEST_P(ServerStopped, InARunningMatchItComesBackWithEveryToldMoveBothTokensAndClocksAndThePlayersResume) {
    Restart r;
    r.Start();
    Seated s = StartMatch(r.port, "durable", Options(15, 300));
    ASSERT_FALSE(HasFailure()) << r.server->Log();
    const net::Clocks told = PlayAndKeepClocks(s, 5);
    ASSERT_FALSE(HasFailure()) << r.server->Log();

    const bool kill = std::string(GetParam()) == "Killed";
    if (kill) {
        r.server->Kill();
    } else {
        const auto status = r.server->Stop();
        ASSERT_TRUE(status) << "it had to be killed";
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(r.server->LogHas("1 matches are kept for the next start")) << r.server->Log();
        // A clean stop ends no match: nobody is told it was cancelled.
        EXPECT_FALSE(s.creator->Next<net::CancelledMsg>(200ms));
    }
    // Long enough that a clock running while no server runs would show.
    std::this_thread::sleep_for(3s);
    const auto restarted = std::chrono::steady_clock::now();
    r.Start();
    EXPECT_TRUE(r.server->LogHas("1 taken up again")) << r.server->Log();
    ResumeBoth(s, r.port, 5, told, restarted, r.server->Log());
    ASSERT_FALSE(HasFailure());
    PlayToTheEnd(s, 5);
    EXPECT_TRUE(r.server->LogHas("match 'durable': game 1 won by x (line)")) << r.server->Log();

    // A stranger's token still finds nothing.
    ProtocolPlayer stranger(r.port);
    stranger.Send(net::ResumeMsg{"0123456789abcdef0123456789abcdef"});
    const auto refused = stranger.Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::BadToken);
}

// The joiner stays away past the limit and the creator leaves: the match closes. The
// server then stops before the joiner comes back; started again on its folder, it still
// tells the joiner how the match ended.
TEST_P(ServerStopped, AfterAMatchClosedWhileItsJoinerWasAwayTheEndIsStillToldToIt) {
    Restart r;
    r.options = {"--abandon-seconds", "1"};
    r.Start();
    Seated s = StartMatch(r.port, "left behind");
    ASSERT_FALSE(HasFailure()) << r.server->Log();
    PlayMoves(s, 0, 2);
    s.joiner->Drop();
    const auto over = s.creator->Next<net::OverMsg>();
    ASSERT_TRUE(over) << r.server->Log();
    EXPECT_EQ(over->result.reason, net::EndReason::Abandon);
    s.creator->Send(net::CancelMsg{});
    ASSERT_TRUE(r.server->LogHas("match 'left behind' closed")) << r.server->Log();
    if (std::string(GetParam()) == "Killed") {
        r.server->Kill();
    } else {
        const auto status = r.server->Stop();
        ASSERT_TRUE(status) << "it had to be killed";
        EXPECT_EQ(*status, 0);
    }
    r.Start();
    ProtocolPlayer late(r.port);
    late.Send(net::ResumeMsg{s.joinerToken});
    ExpectTheJoinersEnd(late.Next<net::StateMsg>(), s.joinerToken, *over, 2);
    EXPECT_TRUE(late.Next<net::CancelledMsg>()) << r.server->Log();
}

INSTANTIATE_TEST_SUITE_P(Either, ServerStopped, testing::Values("Killed", "Terminated"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ServerRestart, AnOpenMatchIsListedAgainAndItsCreatorResumes) {
    Restart r;
    r.Start();
    ProtocolPlayer creator(r.port);
    creator.Send(net::CreateMsg{"waiting room", "", Options()});
    const auto created = creator.Next<net::CreatedMsg>();
    ASSERT_TRUE(created);
    r.server->Kill();
    r.Start();
    ProtocolPlayer onlooker(r.port);
    onlooker.Send(net::ListMsg{});
    const auto list = onlooker.Next<net::MatchesMsg>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->matches.size(), 1u);
    EXPECT_EQ(list->matches[0].name, "waiting room");
    ProtocolPlayer again(r.port);
    again.Send(net::ResumeMsg{created->token});
    const auto state = again.Next<net::StateMsg>();
    ASSERT_TRUE(state) << r.server->Log();
    EXPECT_EQ(state->name, "waiting room");
}

TEST(ServerRestart, ATornLastLineOfTheJournalLosesOnlyThatLineAndTheServerSaysSo) {
    Restart r;
    r.Start();
    Seated s = StartMatch(r.port, "torn", Options(15, 300));
    const net::Clocks told = PlayAndKeepClocks(s, 3);
    ASSERT_FALSE(HasFailure()) << r.server->Log();
    r.server->Kill();
    // The crash came while a fourth line was being written.
    std::ofstream(r.state / "matches.journal", std::ios::app | std::ios::binary) << "1badc0de {\"move\":{\"name\":\"to";
    const auto restarted = std::chrono::steady_clock::now();
    r.Start();
    EXPECT_TRUE(r.server->LogHas("1 damaged line")) << r.server->Log();
    EXPECT_TRUE(r.server->LogHas("1 taken up again")) << r.server->Log();
    ResumeBoth(s, r.port, 3, told, restarted, r.server->Log());
    ASSERT_FALSE(HasFailure());
    PlayToTheEnd(s, 3);
}

TEST(ServerRestart, ASecondServerOnTheSameStateFolderRefusesToStartAndSaysWhy) {
    Restart r;
    r.Start();
    ServerProcess* first = r.server.get();
    try {
        ServerProcess second(QEL_SERVER_BINARY, {"--state", r.state.path().string()});
        FAIL() << "a second server started on the same folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another qel-server"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(first->Running());
}

}  // namespace
}  // namespace qel::server::test
