// qel-server as players meet it: a real server process on loopback and players that
// speak the protocol over WebSocket. The lobby, a whole game with a clock, passwords,
// reconnection and abandonment, and a clean stop.
#include "tests/server/ServerTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <thread>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;

bool Lists(const net::MatchesMsg& list, const std::string& name) {
    return std::any_of(list.matches.begin(), list.matches.end(), [&](const auto& m) { return m.name == name; });
}

// Asks over the player's own connection and waits for the answer. A function that returns a value
// cannot use ASSERT, so a missing answer is recorded as a failure and an empty list returned; the
// test then goes on, but cannot pass.
net::MatchesMsg ListFrom(ProtocolPlayer& p) {
    p.Send(net::ListMsg{});
    auto list = p.Next<net::MatchesMsg>();
    EXPECT_TRUE(list);
    return list.value_or(net::MatchesMsg{});
}

TEST(QelServer, CreateListJoinAndPlayAGameToAWinWithAClock) {
    ServerProcess server(QEL_SERVER_BINARY);
    // The onlooker never joins: it sees the lobby as a third party does, before and after the
    // match is taken.
    ProtocolPlayer creator(server.port()), joiner(server.port()), onlooker(server.port());
    creator.Send(net::CreateMsg{"Friday", "", Options(15, 300)});
    auto created = creator.Next<net::CreatedMsg>();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, "Friday");
    EXPECT_FALSE(created->token.empty());

    const net::MatchesMsg before = ListFrom(onlooker);
    ASSERT_EQ(before.matches.size(), 1u);
    EXPECT_EQ(before.matches[0], (net::MatchSummary{"Friday", false, Options(15, 300)}));

    joiner.Send(net::JoinMsg{"Friday", ""});
    auto state = joiner.Next<net::StateMsg>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->you, net::Side::O);
    // Options takes the limit in seconds, the protocol carries milliseconds: 300 becomes 300'000.
    EXPECT_EQ(state->clocks.limitMs, 300'000);
    ASSERT_TRUE(creator.Next<net::OpponentMsg>());
    EXPECT_FALSE(Lists(ListFrom(onlooker), "Friday")) << "a joined match is no longer offered";

    creator.Send(net::ReadyMsg{});
    joiner.Send(net::ReadyMsg{});
    for (auto* p : {&creator, &joiner}) {
        std::optional<net::StateMsg> st;
        // Skips the states sent before both players are ready. The loop also ends when no state
        // comes, and st is then empty, which the assertion after it catches.
        while ((st = p->Next<net::StateMsg>()) && st->status != net::GameStatus::Playing) {}
        ASSERT_TRUE(st);
    }
    PlayToTheEnd(creator, joiner);
    EXPECT_TRUE(server.LogHas("match 'Friday': game 1 won by x (line)")) << server.Log();
}

// The last domino of a full board leaves no move: both players hear a draw, the clocks
// stop, nobody's wins count it, and a player that comes back finds the game over.
TEST(QelServer, AFullBoardEndsInADrawForBothPlayers) {
    ServerProcess server(QEL_SERVER_BINARY);
    Seated s = StartMatch(server.port(), "full", Options(15, 300));
    PlayMoveList(*s.creator, *s.joiner, FullBoardMoves());
    std::optional<net::OverMsg> overs[2];
    // Index 0 is the creator's copy of the end, index 1 the joiner's; both are kept so that their
    // clocks can be compared.
    for (int i = 0; i < 2; ++i) {
        overs[i] = (i == 0 ? s.creator : s.joiner)->Next<net::OverMsg>();
        ASSERT_TRUE(overs[i]) << (i == 0 ? "creator" : "joiner");
        EXPECT_EQ(overs[i]->result.reason, net::EndReason::Draw);
        EXPECT_FALSE(overs[i]->result.winner);
        EXPECT_FALSE(overs[i]->result.line);
    }
    EXPECT_EQ(overs[0]->clocks, overs[1]->clocks);
    EXPECT_TRUE(server.LogHas("match 'full': game 1 drawn")) << server.Log();

    std::this_thread::sleep_for(300ms);   // a stopped clock stays where it stopped
    s.joiner->Drop();
    ProtocolPlayer back(server.port());
    back.Send(net::ResumeMsg{s.joinerToken});
    auto state = back.Next<net::StateMsg>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, net::GameStatus::Over);
    ASSERT_TRUE(state->result);
    EXPECT_EQ(state->result->reason, net::EndReason::Draw);
    // A domino covers two cells, so 112 of them fill 224 of the 225 cells of a board of side 15,
    // and the one left cannot take another.
    EXPECT_EQ(state->moves.size(), 112u);
    // The joiner's end message is the reference: had a clock run on during the pause or the
    // absence, the resumed state would show more time used.
    EXPECT_EQ(state->clocks, overs[1]->clocks);
    EXPECT_EQ(state->yourWins + state->opponentWins, 0);
}

TEST(QelServer, TheClockIsTheServersAndUsedTimeComesWithEveryMove) {
    ServerProcess server(QEL_SERVER_BINARY);
    Seated s = StartMatch(server.port(), "clocked", Options(15, 300));
    std::this_thread::sleep_for(300ms);   // X thinks: this much at least is charged to X
    s.creator->Send(XWinsInNine()[0]);
    auto moved = s.joiner->Next<net::MovedMsg>();
    ASSERT_TRUE(moved);
    // Only a lower bound is checked, since a busy machine can add to the time but not take from
    // it. O has not been on move yet, so its time must be exactly 0.
    EXPECT_GE(moved->clocks.xUsedMs, 300);
    EXPECT_EQ(moved->clocks.oUsedMs, 0);
    EXPECT_EQ(moved->clocks.limitMs, 300'000);
}

TEST(QelServer, AWrongPasswordIsRefusedAndTheRightOneJoins) {
    ServerProcess server(QEL_SERVER_BINARY);
    ProtocolPlayer creator(server.port()), joiner(server.port());
    creator.Send(net::CreateMsg{"locked", "sesame-7Q", Options()});
    ASSERT_TRUE(creator.Next<net::CreatedMsg>());
    auto list = ListFrom(joiner);
    ASSERT_EQ(list.matches.size(), 1u);
    EXPECT_TRUE(list.matches[0].locked);

    // No password, the beginning of the right one, and the right one in capitals: only an exact
    // match may join. All three guesses use one connection, which has to stay open for the fourth
    // try.
    for (const char* wrong : {"", "sesame", "SESAME-7Q"}) {
        joiner.Send(net::JoinMsg{"locked", wrong});
        auto refused = joiner.Next<net::ErrorMsg>();
        ASSERT_TRUE(refused) << wrong;
        EXPECT_EQ(refused->code, net::ErrorCode::WrongPassword);
    }
    EXPECT_FALSE(joiner.closed()) << "a wrong password is no reason to hang up";
    // The third wrong guess makes the next answer wait; it still comes, and it is a yes.
    const auto asked = std::chrono::steady_clock::now();
    joiner.Send(net::JoinMsg{"locked", "sesame-7Q"});
    auto state = joiner.Next<net::StateMsg>();
    ASSERT_TRUE(state);
    // The third guess waits about 0.5 s and the fourth request about 1 s, even though it is right;
    // 900 ms leaves a little room for timing.
    EXPECT_GE(std::chrono::steady_clock::now() - asked, 900ms) << "guessing is slowed down";
    EXPECT_EQ(server.Log().find("sesame"), std::string::npos) << "no password in the log";
}

TEST(QelServer, AnEmptyOrUnprintableNameIsRefused) {
    ServerProcess server(QEL_SERVER_BINARY);
    for (const char* name : {"", "line\nbreak"}) {
        ProtocolPlayer p(server.port());
        p.Send(net::CreateMsg{name, "", Options()});
        auto refused = p.Next<net::ErrorMsg>();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, net::ErrorCode::BadMessage);
    }
    ProtocolPlayer p(server.port());
    // Asked over a fresh connection: a refused create must leave nothing in the lobby.
    EXPECT_TRUE(ListFrom(p).matches.empty());
}

TEST(QelServer, ASecondMatchOfTheSameNameIsRefusedWhileTheFirstLives) {
    ServerProcess server(QEL_SERVER_BINARY);
    ProtocolPlayer a(server.port()), b(server.port());
    a.Send(net::CreateMsg{"twice", "", Options()});
    ASSERT_TRUE(a.Next<net::CreatedMsg>());
    b.Send(net::CreateMsg{"twice", "", Options()});
    auto refused = b.Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::NameTaken);
    a.Send(net::CancelMsg{});
    // The cancel and the next create travel over different connections, so nothing orders them.
    // Waiting for the log line makes sure the name is free before b asks again.
    ASSERT_TRUE(server.LogHas("match 'twice' closed"));
    // Sent over the connection that was just refused: a taken name costs the player nothing but
    // another try.
    b.Send(net::CreateMsg{"twice", "", Options()});
    EXPECT_TRUE(b.Next<net::CreatedMsg>());
}

TEST(QelServer, APlayerWhoLostTheConnectionResumesWithItsTokenAndTheGameGoesOn) {
    ServerProcess server(QEL_SERVER_BINARY);
    Seated s = StartMatch(server.port(), "resume");
    PlayMoves(s, 0, 3);
    s.joiner->Drop();
    // The creator must hear of the absence before the joiner returns; the same message type with
    // present set to true then tells of the return.
    auto gone = s.creator->Next<net::OpponentMsg>();
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->present);

    s.joiner = std::make_unique<ProtocolPlayer>(server.port());
    s.joiner->Send(net::ResumeMsg{s.joinerToken});
    auto state = s.joiner->Next<net::StateMsg>();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->moves.size(), 3u);
    // Three moves are played, X, O, X, so the resumed player is the one to move.
    EXPECT_EQ(state->toMove, net::Side::O);
    EXPECT_EQ(state->status, net::GameStatus::Playing);
    auto back = s.creator->Next<net::OpponentMsg>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->present);
    // Goes on from move index 3 over the new connection, which shows that the resumed seat can
    // play and not just watch.
    PlayToTheEnd(s, 3);
}

TEST(QelServer, AStrangersTokenIsRefusedAndClosed) {
    ServerProcess server(QEL_SERVER_BINARY);
    ProtocolPlayer p(server.port());
    p.Send(net::ResumeMsg{"00000000000000000000000000000000"});
    auto refused = p.Next<net::ErrorMsg>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::ErrorCode::BadToken);
    // Unlike a wrong password, which leaves the connection open, an unknown token ends it once the
    // error has been sent.
    EXPECT_TRUE(p.WaitClosed());
}

// A player away past the limit loses. Back later with its token it hears that end (the
// board, the stopped clocks, abandonment, the winner) and has its seat again while the match
// is open; away again and the other player gone, it hears the same end and that the match
// is closed; past the keeping time its token is of nothing.
TEST(QelServer, APlayerAwayPastTheLimitLosesAndHearsItWhenItComesBack) {
    // Both limits are cut to a second or two so that the test can wait them out.
    ServerProcess server(QEL_SERVER_BINARY, {"--abandon-seconds", "1", "--keep-ended-seconds", "2"});
    Seated s = StartMatch(server.port(), "away");
    PlayMoves(s, 0, 2);
    s.joiner->Drop();
    auto over = s.creator->Next<net::OverMsg>();
    ASSERT_TRUE(over);
    EXPECT_EQ(over->result.reason, net::EndReason::Abandon);
    EXPECT_EQ(over->result.winner, net::Side::X);
    // Compares a resumed state with the end the creator heard, for a board of two moves. It is
    // used twice: while the match is open and after it has closed.
    const auto isTheEnd = [&](const std::optional<net::StateMsg>& state) {
        ExpectTheJoinersEnd(state, s.joinerToken, *over, 2);
    };

    ProtocolPlayer late(server.port());
    late.Send(net::ResumeMsg{s.joinerToken});
    isTheEnd(late.Next<net::StateMsg>());
    const auto back = s.creator->Next<net::OpponentMsg>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->present);

    late.Drop();
    ASSERT_TRUE(s.creator->Next<net::OpponentMsg>());   // away again
    // Counts the expiries in the log. The line is already there from the first absence, so merely
    // looking for it would not wait for the second one.
    const auto expiries = [&] {
        const std::string log = server.Log(), said = "the joiner stayed away too long";
        int n = 0;
        for (auto at = log.find(said); at != std::string::npos; at = log.find(said, at + 1)) ++n;
        return n;
    };
    ASSERT_TRUE(qel::test::WaitUntil([&] { return expiries() == 2; })) << server.Log();
    // Cancelled only after the second expiry, so the joiner's seat is no longer held when the
    // match closes; what its token still finds is the kept end.
    s.creator->Send(net::CancelMsg{});
    ASSERT_TRUE(server.LogHas("match 'away' closed")) << server.Log();
    ProtocolPlayer later(server.port());
    later.Send(net::ResumeMsg{s.joinerToken});
    isTheEnd(later.Next<net::StateMsg>());
    // The closed match is told in two messages, in this order: first the final state, then the
    // cancellation.
    EXPECT_TRUE(later.Next<net::CancelledMsg>());
    EXPECT_TRUE(ListFrom(later).matches.empty()) << "its connection stays, in the lobby";

    // Past the keeping time: a token of nothing.
    std::optional<net::ErrorMsg> refused;
    ASSERT_TRUE(qel::test::WaitUntil([&] {
        std::this_thread::sleep_for(250ms);   // a new connection a few times a second, not a flood
        ProtocolPlayer again(server.port());
        again.Send(net::ResumeMsg{s.joinerToken});
        const auto answer = again.NextAny(30s);
        // While the end is still kept, the answer is a state and the polling goes on; the first
        // error stops it, and its code is checked afterwards.
        if (answer && std::holds_alternative<net::ErrorMsg>(*answer)) refused = std::get<net::ErrorMsg>(*answer);
        return refused.has_value();
    }, 60s)) << server.Log();
    EXPECT_EQ(refused->code, net::ErrorCode::BadToken);
}

TEST(QelServer, AnOpenMatchWhoseCreatorLeavesDisappearsFromTheList) {
    ServerProcess server(QEL_SERVER_BINARY, {"--abandon-seconds", "1"});
    {
        // The inner scope destroys the creator and with it the connection, without a cancel. The
        // match should then close by itself once the one-second limit has passed.
        ProtocolPlayer creator(server.port());
        creator.Send(net::CreateMsg{"brief", "", Options()});
        ASSERT_TRUE(creator.Next<net::CreatedMsg>());
    }
    ASSERT_TRUE(server.LogHas("match 'brief' closed"));
    ProtocolPlayer p(server.port());
    EXPECT_FALSE(Lists(ListFrom(p), "brief"));
}

// Without a state folder a stop ends the matches, and the players are told so.
TEST(QelServer, SigtermWithoutStateEndsTheMatchesTellsThePlayersAndExitsCleanly) {
    ServerProcess server(QEL_SERVER_BINARY, {"--no-state"});
    Seated s = StartMatch(server.port(), "last");
    // Gives the exit status, or nothing if the process did not stop by itself; the two checks tell
    // a forced kill from a bad exit code.
    const auto status = server.Stop();
    ASSERT_TRUE(status) << "it had to be killed";
    EXPECT_EQ(*status, 0);
    // Read after the server process has ended, so the notice must have been sent before the
    // connection went down.
    const auto cancelled = s.creator->Next<net::CancelledMsg>();
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->hostStopped) << "the server ended the match, not the other player";
    EXPECT_TRUE(s.creator->WaitClosed());
    EXPECT_NE(server.Log().find("stopped"), std::string::npos);
}

}  // namespace
}  // namespace qel::server::test
