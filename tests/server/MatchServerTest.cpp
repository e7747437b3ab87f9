// The server's rules of the lobby and of a match, in this process: the answers land in a
// recording outbox and time moves only when the test moves it, so a five-minute clock or a
// thirty-second absence is tested to the millisecond without waiting for it.
#include "server/MatchServer.h"
#include "server/MemoryMatchStore.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace qel::server::test {

namespace {

using namespace std::chrono_literals;

constexpr ConnectionId kCreator = 1;
constexpr ConnectionId kJoiner = 2;

class MatchServerTest : public testing::Test {
protected:
    void Say(ConnectionId id, const net::Message& message) { server_->Received(id, net::Encode(message)); }

    // The creator (X) and the joiner (O) in the first game of `name`; their tokens kept.
    void StartGame(const std::string& name = "m", net::MatchOptions options = Options(),
                   ConnectionId kCreator = test::kCreator, ConnectionId kJoiner = test::kJoiner) {
        server_->Opened(kCreator, "creator's address");
        server_->Opened(kJoiner, "joiner's address");
        Say(kCreator, net::CreateMsg{name, "", options});
        const auto created = outbox_.Next<net::CreatedMsg>(kCreator);
        ASSERT_TRUE(created);
        creatorToken_ = created->token;
        Say(kJoiner, net::JoinMsg{name, ""});
        const auto joined = outbox_.Next<net::StateMsg>(kJoiner);
        ASSERT_TRUE(joined);
        joinerToken_ = joined->token;
        Say(kCreator, net::ReadyMsg{});
        Say(kJoiner, net::ReadyMsg{});
        for (const ConnectionId id : {kCreator, kJoiner}) {
            std::optional<net::StateMsg> state;
            while ((state = outbox_.Next<net::StateMsg>(id)) && state->status != net::GameStatus::Playing) {}
            ASSERT_TRUE(state) << "the game did not start for connection " << id;
        }
    }
    // Move `i` (from 0) of XWinsInNine, by whichever side has it.
    void Play(std::size_t i, ConnectionId x = kCreator, ConnectionId o = kJoiner) {
        Say(i % 2 == 0 ? x : o, XWinsInNine()[i]);
    }

    MemoryMatchStore store_;
    RecordingOutbox outbox_;
    FakeClock clock_;
    KeptLog log_;
    ServerLimits limits_;
    std::unique_ptr<MatchServer> server_ = std::make_unique<MatchServer>(store_, outbox_, limits_, clock_.Clock(), log_.Writer());
    std::string creatorToken_, joinerToken_;
};

TEST_F(MatchServerTest, AMoveReachesBothWithTheMoversTimeAndIsStored) {
    StartGame();
    clock_.Advance(1500ms);
    Play(0);
    for (const ConnectionId id : {kCreator, kJoiner}) {
        const auto moved = outbox_.Next<net::MovedMsg>(id);
        ASSERT_TRUE(moved) << "connection " << id;
        EXPECT_EQ(moved->move.n, 1);
        EXPECT_EQ(moved->clocks.xUsedMs, 1500);
        EXPECT_EQ(moved->clocks.oUsedMs, 0);
    }
    const auto record = store_.Load("m");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->moves.size(), 1u);
    EXPECT_EQ(record->clocks.xUsedMs, 1500);
}

// A move that breaks a rule is refused to its sender, whose connection is closed as broken
// or hostile: the board, the store and the other player see nothing of it.
TEST_F(MatchServerTest, AMoveThatBreaksARuleReachesNobodyAndClosesItsSender) {
    struct Case {
        bool byCreator;
        net::MoveMsg move;
        net::ErrorCode code;
    };
    const std::vector<Case> cases = {
        {true, XWinsInNine()[2], net::ErrorCode::NotYourTurn},
        {false, {1, 3, {10, 0}, {11, 0}}, net::ErrorCode::WrongMoveNumber},
        {false, {1, 2, {5, 0}, {6, 0}}, net::ErrorCode::CellTaken},
        {false, {2, 2, {10, 0}, {11, 0}}, net::ErrorCode::WrongGame},
        {false, {1, 2, {15, 0}, {14, 0}}, net::ErrorCode::OffBoard},
        {false, {1, 2, {10, 0}, {12, 0}}, net::ErrorCode::NotAdjacent},
    };
    ConnectionId next = 10;
    for (const Case& c : cases) {
        const std::string name = fmt::format("m{}", next);
        const ConnectionId x = next++, o = next++;
        StartGame(name, Options(), x, o);
        Play(0, x, o);
        ASSERT_TRUE(outbox_.Next<net::MovedMsg>(x) && outbox_.Next<net::MovedMsg>(o));
        const ConnectionId sender = c.byCreator ? x : o, other = c.byCreator ? o : x;
        Say(sender, c.move);
        const auto refused = outbox_.Next<net::ErrorMsg>(sender);
        ASSERT_TRUE(refused) << name;
        EXPECT_EQ(refused->code, c.code) << name << ": " << refused->message;
        EXPECT_TRUE(outbox_.ClosedWith(sender)) << name;
        EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(other)) << name;
        EXPECT_FALSE(outbox_.Holds<net::MovedMsg>(sender)) << name;
        EXPECT_EQ(store_.Load(name)->moves.size(), 1u) << name;
    }
}

TEST_F(MatchServerTest, AGameWonByALineEndsForBothAndTheStoreKeepsTheResult) {
    StartGame();
    for (std::size_t i = 0; i < XWinsInNine().size(); ++i) Play(i);
    for (const ConnectionId id : {kCreator, kJoiner}) {
        const auto over = outbox_.Next<net::OverMsg>(id);
        ASSERT_TRUE(over) << "connection " << id;
        EXPECT_EQ(over->result.reason, net::EndReason::Line);
        EXPECT_EQ(over->result.winner, net::Side::X);
    }
    const auto record = store_.Load("m");
    ASSERT_TRUE(record && record->result);
    EXPECT_EQ(record->result->winner, net::Side::X);
    EXPECT_EQ(record->creatorWins, 1);
}

// The clock of the side to move runs out on the first tick past its limit, not before.
TEST_F(MatchServerTest, TheMoversClockRunsOutOnTheTickPastItsLimit) {
    StartGame("timed", Options(15, 300));
    Play(0);
    clock_.Advance(299'999ms);  // O thinks
    server_->Tick();
    EXPECT_FALSE(outbox_.Holds<net::OverMsg>(kCreator));
    clock_.Advance(1ms);
    server_->Tick();
    for (const ConnectionId id : {kCreator, kJoiner}) {
        const auto over = outbox_.Next<net::OverMsg>(id);
        ASSERT_TRUE(over) << "connection " << id;
        EXPECT_EQ(over->result.reason, net::EndReason::Time);
        EXPECT_EQ(over->result.winner, net::Side::X);
        EXPECT_EQ(over->clocks.oUsedMs, 300'000);
    }
    EXPECT_EQ(store_.Load("timed")->result->reason, net::EndReason::Time);
}

// Each match's flag falls at its own time, also when a move brings it sooner: in "a" X used
// 250 s before its move, so after O's quick answer X has 50 s left, far sooner than O's 300 s
// a moment before; "b", whose O is to move, runs out 100 s later than that.
TEST_F(MatchServerTest, EachFlagFallsAtItsOwnTimeAlsoWhenAMoveBringsItSooner) {
    StartGame("a", Options(15, 300), 1, 2);
    StartGame("b", Options(15, 300), 3, 4);
    clock_.Advance(100s);
    Play(0, 3, 4);             // b: O to move, out at 400 s
    clock_.Advance(150s);
    Play(0, 1, 2);             // a: X moves at 250 s, O to move
    Play(1, 1, 2);             // a: O answers at once, X to move with 50 s left: out at 300 s
    // The winner of a game lost on time that the connection was told of since the last look.
    const auto lostOnTime = [&](ConnectionId id) -> std::optional<net::Side> {
        while (const auto over = outbox_.Next<net::OverMsg>(id))
            if (over->result.reason == net::EndReason::Time) return over->result.winner;
        return std::nullopt;
    };
    clock_.Advance(50s - 1ms);
    server_->Tick();
    EXPECT_FALSE(lostOnTime(1));
    clock_.Advance(1ms);
    server_->Tick();
    EXPECT_EQ(lostOnTime(1), net::Side::O);
    EXPECT_FALSE(lostOnTime(3));
    clock_.Advance(100s - 1ms);
    server_->Tick();
    EXPECT_FALSE(lostOnTime(3));
    clock_.Advance(1ms);
    server_->Tick();
    EXPECT_EQ(lostOnTime(3), net::Side::X);
}

TEST_F(MatchServerTest, ASeatAwayPastTheLimitIsGivenUpAndTheOtherSideWins) {
    StartGame();
    Play(0);
    server_->Closed(kJoiner, "link lost");
    const auto gone = outbox_.Next<net::OpponentMsg>(kCreator);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->present);
    clock_.Advance(limits_.abandonAfter - 1ms);
    server_->Tick();
    EXPECT_FALSE(outbox_.Holds<net::OverMsg>(kCreator));
    clock_.Advance(1ms);
    server_->Tick();
    const auto over = outbox_.Next<net::OverMsg>(kCreator);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->result.reason, net::EndReason::Abandon);
    EXPECT_EQ(over->result.winner, net::Side::X);
}

// A player back after its seat's time, or after its match closed while it was away, hears
// how its game ended: the board, the stopped clocks, abandonment and the right winner; its
// seat again while the match is open (the other player told it is back), else that state
// and `cancelled`, its connection left open in the lobby.
TEST_F(MatchServerTest, APlayerBackLateHearsHowItsGameEnded) {
    struct Case {
        const char* name;
        net::Seat away;           // the player who is cut off and comes back late
        bool expires;             // it stays away past the seat's time
        bool otherLeaves;         // the other player then leaves the match
        net::Side winner;
    };
    const Case cases[] = {
        {"joiner back, match open", net::Seat::Joiner, true, false, net::Side::X},
        {"creator back, match open", net::Seat::Creator, true, false, net::Side::O},
        {"joiner back, the creator left after", net::Seat::Joiner, true, true, net::Side::X},
        {"joiner back, the creator left while it was away", net::Seat::Joiner, false, true, net::Side::O},
    };
    ConnectionId next = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionId creator = next++, joiner = next++, late = next++;
        StartGame(c.name, Options(), creator, joiner);
        Play(0, creator, joiner);
        Play(1, creator, joiner);
        clock_.Advance(2s);   // X to move: its clock runs
        const bool joinerAway = c.away == net::Seat::Joiner;
        const ConnectionId cut = joinerAway ? joiner : creator, other = joinerAway ? creator : joiner;
        const std::string token = joinerAway ? joinerToken_ : creatorToken_;
        server_->Closed(cut, "link lost");
        if (c.expires) {
            clock_.Advance(limits_.abandonAfter);
            server_->Tick();
            ASSERT_TRUE(outbox_.Next<net::OverMsg>(other));
        }
        if (c.otherLeaves) Say(other, net::CancelMsg{});
        const std::optional<MatchRecord> record = store_.Load(c.name);
        ASSERT_EQ(record.has_value(), !c.otherLeaves) << "a closed match leaves the store";
        if (record) {
            EXPECT_EQ(joinerAway ? record->joinerToken : record->creatorToken, token) << "its token still finds it";
        }

        server_->Opened(late, "the late player's new address");
        Say(late, net::ResumeMsg{token});
        const auto state = outbox_.Next<net::StateMsg>(late);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->token, token);
        EXPECT_EQ(state->you, joinerAway ? net::Side::O : net::Side::X);
        EXPECT_EQ(state->status, net::GameStatus::Over);
        EXPECT_EQ(state->moves.size(), 2u);
        ASSERT_TRUE(state->result);
        EXPECT_EQ(state->result->reason, net::EndReason::Abandon);
        EXPECT_EQ(state->result->winner, c.winner);
        EXPECT_EQ(state->clocks.xUsedMs, 2000 + (c.expires ? limits_.abandonAfter.count() : 0));
        EXPECT_EQ(state->yourWins, c.winner == state->you ? 1 : 0);
        EXPECT_EQ(state->opponentWins, c.winner == state->you ? 0 : 1);
        EXPECT_EQ(outbox_.Next<net::CancelledMsg>(late).has_value(), c.otherLeaves);
        EXPECT_FALSE(outbox_.ClosedWith(late));
        if (!c.otherLeaves) {
            EXPECT_TRUE(state->opponent) << "the other player is at the table";
            const auto back = outbox_.Next<net::OpponentMsg>(other);
            ASSERT_TRUE(back);
            EXPECT_TRUE(back->present);
            // The seat is the player's again: the next game starts when both ask for it.
            Say(late, net::NewGameMsg{});
            Say(other, net::NewGameMsg{});
            const auto again = outbox_.Next<net::StateMsg>(late);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->game, 2);
        } else {
            EXPECT_FALSE(state->opponent);
            // The end is told, not a seat given: a second try hears the same, and no match holds the token.
            Say(late, net::ResumeMsg{token});
            EXPECT_TRUE(outbox_.Next<net::StateMsg>(late));
            EXPECT_FALSE(store_.LoadByToken(token));
        }
    }
}

// What is not told: an end past its keeping time, the end of a match that never had a
// second player, a token of nothing.
TEST_F(MatchServerTest, AnEndIsToldOnlyForItsTimeAndOnlyOfAMatchThatWasPlayed) {
    limits_.keepEnded = 200ms;
    server_ = std::make_unique<MatchServer>(store_, outbox_, limits_, clock_.Clock(), log_.Writer());
    StartGame("brief");
    Play(0);
    server_->Closed(kJoiner, "link lost");
    clock_.Advance(limits_.abandonAfter);
    server_->Tick();
    Say(kCreator, net::CancelMsg{});
    const auto askLate = [&](ConnectionId id, const std::string& token) {
        server_->Opened(id, "a late address");
        Say(id, net::ResumeMsg{token});
    };
    askLate(3, joinerToken_);
    ASSERT_TRUE(outbox_.Next<net::StateMsg>(3)) << "told while it is kept";
    ASSERT_TRUE(qel::test::WaitUntil([&] { return !store_.LoadEnded(joinerToken_); }));
    askLate(4, joinerToken_);
    const auto forgotten = outbox_.Next<net::ErrorMsg>(4);
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(forgotten->code, net::ErrorCode::BadToken);
    EXPECT_TRUE(outbox_.ClosedWith(4));

    // A creator that waited alone and went away past the seat's time played nothing.
    server_->Opened(5, "a lonely creator");
    Say(5, net::CreateMsg{"alone", "", Options()});
    const auto created = outbox_.Next<net::CreatedMsg>(5);
    ASSERT_TRUE(created);
    server_->Closed(5, "link lost");
    clock_.Advance(limits_.abandonAfter);
    server_->Tick();
    EXPECT_FALSE(store_.Load("alone"));
    // A kept end that is no state (a store written by hand, or damaged) is left aside, said
    // in the log, and the token refused: nothing half-read reaches the player.
    ASSERT_EQ(store_.KeepEnded("damaged", "{\"v\":1,\"type\":\"state\",\"moves\":[[", 1min), StoreResult::Ok);
    ASSERT_EQ(store_.KeepEnded("no state", net::Encode(net::CancelledMsg{}), 1min), StoreResult::Ok);
    ConnectionId id = 6;
    for (const std::string& token : {created->token, std::string("0123456789abcdef"), std::string("damaged"), std::string("no state")}) {
        askLate(id, token);
        const auto refused = outbox_.Next<net::ErrorMsg>(id);
        ASSERT_TRUE(refused) << token;
        EXPECT_EQ(refused->code, net::ErrorCode::BadToken);
        EXPECT_FALSE(outbox_.Holds<net::StateMsg>(id) || outbox_.Holds<net::CancelledMsg>(id)) << token;
        ++id;
    }
    EXPECT_EQ(log_.Count("the kept end of its match does not hold"), 2u);
}

// A player back with its token on a new connection gets the whole match and plays on; a
// second connection with the same token takes the seat from the first.
TEST_F(MatchServerTest, AResumedSeatGetsTheWholeMatchAndPlaysOn) {
    StartGame();
    Play(0);
    server_->Closed(kJoiner, "link lost");
    clock_.Advance(10s);
    server_->Tick();
    constexpr ConnectionId kBack = 3, kBackAgain = 4;
    server_->Opened(kBack, "joiner's new address");
    Say(kBack, net::ResumeMsg{joinerToken_});
    const auto state = outbox_.Next<net::StateMsg>(kBack);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->you, net::Side::O);
    EXPECT_EQ(state->status, net::GameStatus::Playing);
    EXPECT_EQ(state->toMove, net::Side::O);
    ASSERT_EQ(state->moves.size(), 1u);
    ASSERT_TRUE(outbox_.Next<net::OpponentMsg>(kCreator));  // gone
    const auto back = outbox_.Next<net::OpponentMsg>(kCreator);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->present);

    server_->Opened(kBackAgain, "joiner's third address");
    Say(kBackAgain, net::ResumeMsg{joinerToken_});
    ASSERT_TRUE(outbox_.Next<net::StateMsg>(kBackAgain));
    EXPECT_TRUE(outbox_.ClosedWith(kBack)) << "the older connection of the seat is closed";
    Play(1, kCreator, kBackAgain);
    EXPECT_TRUE(outbox_.Next<net::MovedMsg>(kCreator));
    EXPECT_TRUE(outbox_.Next<net::MovedMsg>(kBackAgain));
    // The absence before the resume does not count towards giving the seat up.
    clock_.Advance(limits_.abandonAfter);
    server_->Tick();
    EXPECT_FALSE(outbox_.Holds<net::OverMsg>(kCreator));
}

TEST_F(MatchServerTest, AConnectionSilentInTheLobbyIsClosedAfterTheLimit) {
    server_->Opened(7, "somewhere");
    clock_.Advance(limits_.lobbyIdle - 1ms);
    server_->Tick();
    EXPECT_FALSE(outbox_.ClosedWith(7));
    clock_.Advance(1ms);
    server_->Tick();
    EXPECT_TRUE(outbox_.ClosedWith(7));
}

// A connection in a match is never closed for silence; back in the lobby (it left its match)
// it is, the lobby's limit after its last word.
TEST_F(MatchServerTest, AConnectionBackInTheLobbyIsClosedTheLimitAfterItsLastWord) {
    server_->Opened(7, "somewhere");
    Say(7, net::CreateMsg{"waiting", "", Options()});
    ASSERT_TRUE(outbox_.Next<net::CreatedMsg>(7));
    clock_.Advance(limits_.lobbyIdle + 10s);
    server_->Tick();
    EXPECT_FALSE(outbox_.ClosedWith(7));
    Say(7, net::CancelMsg{});
    clock_.Advance(limits_.lobbyIdle - 1ms);
    server_->Tick();
    EXPECT_FALSE(outbox_.ClosedWith(7));
    clock_.Advance(1ms);
    server_->Tick();
    EXPECT_TRUE(outbox_.ClosedWith(7));
}

TEST_F(MatchServerTest, ShutdownTellsEveryPlayerOfEveryMatchThatItEnds) {
    StartGame("first");
    server_->Opened(3, "c");
    server_->Opened(4, "d");
    Say(3, net::CreateMsg{"second", "", Options()});
    Say(4, net::JoinMsg{"second", ""});
    ASSERT_TRUE(outbox_.Next<net::StateMsg>(4));
    server_->Shutdown();
    for (const ConnectionId id : {kCreator, kJoiner, ConnectionId{3}, ConnectionId{4}})
        EXPECT_TRUE(outbox_.Next<net::CancelledMsg>(id)) << "connection " << id;
}

// Password work runs on threads of the server's own; a server stopped and gone while a hash
// is being made leaves no half-made match and sends nothing afterwards.
TEST_F(MatchServerTest, AServerStoppedWithPasswordWorkInFlightLeavesNothingHalfMade) {
    for (ConnectionId id = 10; id < 14; ++id) {
        server_->Opened(id, "guesser");
        Say(id, net::CreateMsg{fmt::format("locked {}", id), "secret", Options()});
    }
    server_->Shutdown();
    const std::size_t events = outbox_.Events();
    server_.reset();
    EXPECT_EQ(outbox_.Events(), events);
    EXPECT_EQ(store_.Count(), 0u);
}

}  // namespace

}  // namespace qel::server::test
