// A network game's session over a real net::Match (the player's view of the host's
// match, on a hand-wound clock): the player's domino goes to the remote side and is drawn
// in flight, the host's word comes in through Follow, and the board, the turn, the
// result and the clocks are the match's.
#include "session/GameSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace qel {
namespace {

using DominoPtr = std::shared_ptr<QELDomino>;
using net::Cell;
using net::Seat;

// Takes the X cell first and the O cell second: D(7, 7, 7, 8) puts X on row 7, column 7 and O one
// column to the right. The owner stays None. Each call makes a new object, so the tests can
// compare pointers to tell whether the session kept the very domino it was handed.
DominoPtr D(int xRow, int xCol, int oRow, int oCol) {
    auto d = std::make_shared<QELDomino>(0, QelDominoType::None);
    d->RowX = xRow, d->ColX = xCol, d->Row0 = oRow, d->Col0 = oCol;
    return d;
}

// Only notes what the session asks for and never answers. What a test sees right after Lay,
// NewGame or Resign is therefore the session's state before the host has spoken; the answer comes
// when the test changes the match and calls Follow.
class RecordingRemote : public RemoteSide {
public:
    std::vector<net::MoveMsg> moves;
    int newGames = 0;
    int resigns = 0;
    void SendMove(const net::MoveMsg& move) override { moves.push_back(move); }
    void AskNewGame() override { ++newGames; }
    void Resign() override { ++resigns; }
};

// The view is seated as the creator, as the connection seats it: this player is X.
struct NetworkSession : ::testing::Test {
    // Declared before the match on purpose: members are initialised in order of declaration, so
    // the time and the options hold their values before the match is built with a clock that reads
    // nowMs.
    std::int64_t nowMs = 1000;
    net::MatchOptions options{15, 60, true, true};
    net::Match view{options, [this] { return nowMs; }};
    RecordingRemote remote;

    // With both seats ready the match is in play when a test starts: game 1, no dominoes, X to
    // move, the clocks counting from nowMs = 1000.
    NetworkSession() {
        view.SetReady(Seat::Creator);
        view.SetReady(Seat::Joiner);
    }

    // The host's confirmation of what the player sent, as the connection applies it.
    void Confirm(GameSession& session) {
        // Needs a successful Lay beforehand, since back() on an empty list is undefined. The move
        // goes to the match exactly as the session sent it, so a wrong game or move number would
        // show up here as a refusal.
        const net::MoveMsg& sent = remote.moves.back();
        // Move returns a variant, and a MoveRecord in it means the move was accepted. A failed
        // ASSERT leaves only this helper, not the calling test, so the test's later checks still
        // run.
        ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(view.Move(Seat::Creator, sent)));
        session.Follow(view, Side::X);
    }
    void OpponentLays(GameSession& session, Cell x, Cell o) {
        // The joiner's move carries the next free number: with one domino in the match it is sent
        // as move 2. The session learns of it only from the Follow below.
        ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(
            view.Move(Seat::Joiner, net::MoveMsg{view.Game(), view.MoveCount() + 1, x, o})));
        session.Follow(view, Side::X);
    }
};

// One domino's whole way: sent, pending, kept through a Follow that brings nothing new, confirmed,
// then answered by the opponent. The pointer checks against `mine` matter because equal cells
// alone would not show that the object is the same.
TEST_F(NetworkSession, TheOwnDominoFliesToTheHostAndStaysTheSameObjectWhenConfirmed) {
    GameSession session(view, Side::X, remote);
    ASSERT_TRUE(session.IsNetwork());
    // Compares addresses, not contents: the session reads the match's own board and keeps no copy
    // while it is attached.
    EXPECT_EQ(&session.Board(), &view.Board()) << "the session's board is the match's";
    ASSERT_TRUE(session.IsScreenTurn());
    const auto mine = D(7, 7, 7, 8);
    ASSERT_TRUE(session.Lay(mine));
    ASSERT_EQ(remote.moves.size(), 1u);
    EXPECT_EQ(remote.moves[0].game, 1);
    EXPECT_EQ(remote.moves[0].n, 1);
    EXPECT_EQ(remote.moves[0].x, (Cell{7, 7}));
    EXPECT_EQ(remote.moves[0].o, (Cell{7, 8}));
    // In flight: pending, apart from the match's dominoes; the count and the turn are still
    // the host's, yet nothing more may be laid.
    EXPECT_TRUE(session.HasMoveInFlight());
    EXPECT_EQ(session.PendingDomino(), mine);
    EXPECT_EQ(session.MoveCount(), 0);
    EXPECT_TRUE(session.Dominoes().empty());
    EXPECT_EQ(session.ToMove(), Side::X);
    EXPECT_FALSE(session.IsOver());
    EXPECT_FALSE(session.IsScreenTurn());
    // These cells are free and it is still X's turn by the match's count, so the refusal comes
    // from the move in flight alone.
    EXPECT_FALSE(session.Lay(D(3, 3, 3, 4)));
    // This domino would put its X on (7, 8), where the pending one has its O. The match's board
    // still shows that cell empty, so the session has to take the pending domino into account
    // itself.
    EXPECT_FALSE(session.CanLay(*D(7, 8, 6, 8))) << "the cell of the domino in flight is taken";
    // Lay has only sent the move; the match does not hold it until Confirm plays it there.
    EXPECT_EQ(view.MoveCount(), 0);

    // A state that still shows our turn (sent before the move arrived) keeps it in flight.
    session.Follow(view, Side::X);
    EXPECT_TRUE(session.HasMoveInFlight());
    EXPECT_EQ(session.PendingDomino(), mine);
    EXPECT_EQ(session.MoveCount(), 0);

    Confirm(session);
    EXPECT_FALSE(session.HasMoveInFlight());
    EXPECT_EQ(session.PendingDomino(), nullptr);
    EXPECT_EQ(session.MoveCount(), 1);
    EXPECT_EQ(session.LastDomino(), mine) << "the piece on screen stays";
    EXPECT_EQ(session.ToMove(), Side::O);
    EXPECT_FALSE(session.IsScreenTurn());

    OpponentLays(session, {3, 3}, {3, 4});
    EXPECT_EQ(session.MoveCount(), 2);
    EXPECT_EQ(session.Dominoes()[0], mine);
    // The session was never handed this domino. It comes from the match's record, and its owner is
    // set from the side that moved.
    EXPECT_EQ(session.LastDomino()->Owner, QelDominoType::O);
    EXPECT_TRUE(session.IsScreenTurn());
    EXPECT_FALSE(session.TakeBack()) << "no undo over the network";
}

// The session must compare the new record with what it already shows: moves 1 and 2 are the same
// and keep their objects, while 3 and 4 are added from the record.
TEST_F(NetworkSession, AnotherRecordOfTheSameGameKeepsTheCommonDominoesAndReplacesTheRest) {
    GameSession session(view, Side::X, remote);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    Confirm(session);
    OpponentLays(session, {3, 3}, {3, 4});
    const auto first = session.Dominoes()[0];
    const auto second = session.Dominoes()[1];

    // A reconnection: the host's record, restored into a new view, with one more move.
    net::Match again(options, [this] { return nowMs; });
    // A copy, so the two added moves go into the restored match only and `view` keeps its two.
    std::vector<net::MoveRecord> moves = view.Moves();
    moves.push_back({3, Side::X, {10, 10}, {10, 11}});
    moves.push_back({4, Side::O, {12, 12}, {12, 13}});
    // Restored as game 1, the number the session is already following, with the same first two
    // moves.
    ASSERT_TRUE(again.Restore(1, net::GameStatus::Playing, true, moves, view.ClocksNow(), std::nullopt, 0, 0));
    session.Follow(again, Side::X);
    ASSERT_EQ(session.MoveCount(), 4);
    EXPECT_EQ(session.Dominoes()[0], first);
    EXPECT_EQ(session.Dominoes()[1], second);
    EXPECT_EQ(session.Board().GetCellValue(12, 13), QelDominoType::O);
    // Four moves have been made, two by each side, so X moves again.
    EXPECT_TRUE(session.IsScreenTurn());
}

// Even entries are X's moves and odd ones O's. X's dominoes put their X on (5, 0) to (5, 4), while
// their O halves switch between rows 4 and 6 and never line up. O's dominoes alternate X and O
// along row 10, so no line forms there. The ninth move completes the five.
TEST_F(NetworkSession, TheResultAndTheNextGameAreTheHosts) {
    GameSession session(view, Side::X, remote);
    // X along row 5, O far away.
    const std::vector<std::pair<Cell, Cell>> game = {
        {{5, 0}, {4, 0}}, {{10, 0}, {10, 1}}, {{5, 1}, {6, 1}}, {{10, 2}, {10, 3}}, {{5, 2}, {4, 2}},
        {{10, 4}, {10, 5}}, {{5, 3}, {6, 3}}, {{10, 6}, {10, 7}}, {{5, 4}, {4, 4}}};
    for (std::size_t i = 0; i < game.size(); ++i) {
        const auto& [x, o] = game[i];
        if (i % 2 == 0) {
            ASSERT_TRUE(session.Lay(D(x.row, x.col, o.row, o.col))) << i;
            Confirm(session);
        } else {
            OpponentLays(session, x, o);
        }
    }
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Line);
    EXPECT_EQ(session.Result()->winner, Side::X);
    ASSERT_TRUE(session.Result()->line);
    EXPECT_EQ(session.Result()->line->RowStart, 5);
    EXPECT_FALSE(session.IsScreenTurn());

    // This only passes the wish on. The finished game with its nine dominoes stays until a Follow
    // brings a match that has moved on.
    session.NewGame();
    EXPECT_EQ(remote.newGames, 1) << "the host starts the next game";
    EXPECT_EQ(session.MoveCount(), 9) << "until it does, the old game stays";
    // Both seats have to ask. The creator's request is merely not refused; the joiner's returns
    // true, and the match then stands at game 2 with an empty board.
    ASSERT_FALSE(std::holds_alternative<net::MatchRefusal>(view.AskNewGame(Seat::Creator)));
    ASSERT_EQ(std::get<bool>(view.AskNewGame(Seat::Joiner)), true);
    session.Follow(view, Side::X);
    EXPECT_EQ(session.Game(), 2);
    EXPECT_EQ(session.MoveCount(), 0);
    EXPECT_FALSE(session.IsOver());
    EXPECT_EQ(session.Board().GetCellValue(5, 0), QelDominoType::Empty);
}

// Clocks() is read again after each change of nowMs with no Follow in between, so the session must
// ask the match each time and not keep the values from the last Follow.
TEST_F(NetworkSession, TheClocksRunOnTheMatchClockAndATimeOutEndsTheGame) {
    GameSession session(view, Side::X, remote);
    nowMs += 4000;
    ASSERT_TRUE(session.Clocks());
    EXPECT_EQ(session.Clocks()->xUsedMs, 4000);
    EXPECT_EQ(session.Clocks()->oUsedMs, 0);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    Confirm(session);
    // Only the side to move uses time: after X's confirmed move O's clock goes from 0 to 2500 ms
    // and X's stays at 4000.
    nowMs += 2500;
    EXPECT_EQ(session.Clocks()->oUsedMs, 2500);
    EXPECT_EQ(session.Clocks()->xUsedMs, 4000);
    // O has now used 62,500 ms. CheckTime makes the match act on that and returns true, and Follow
    // then brings the session the result: O ran out, so X wins.
    nowMs += 60'000;
    ASSERT_TRUE(view.CheckTime());
    session.Follow(view, Side::X);
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Time);
    EXPECT_EQ(session.Result()->winner, Side::X);
    EXPECT_FALSE(GameSession(15).Clocks()) << "a local game has no clocks";
}

TEST_F(NetworkSession, GivingUpGoesToTheHostAndItsWordEndsTheGame) {
    GameSession session(view, Side::X, remote);
    session.Resign();
    EXPECT_EQ(remote.resigns, 1);
    EXPECT_FALSE(session.IsOver());
    // Here a false value means the resignation was accepted, whereas Abandon in the next test
    // answers true.
    ASSERT_FALSE(view.Resign(Seat::Creator));
    session.Follow(view, Side::X);
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Resign);
    EXPECT_EQ(session.Result()->winner, Side::O);
}

TEST_F(NetworkSession, AnAbandonedGameIsWonByTheSideThatStayed) {
    GameSession session(view, Side::X, remote);
    // The seat passed is the one that left, so the creator, playing X, wins.
    ASSERT_TRUE(view.Abandon(Seat::Joiner));
    session.Follow(view, Side::X);
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Abandon);
    EXPECT_EQ(session.Result()->winner, Side::X);
}

// The session sits in an optional outside the block so that it can outlive the match it was built
// on.
TEST_F(NetworkSession, WhenTheConnectionGoesTheBoardStaysAsALocalOneWithoutTheDominoInFlight) {
    std::optional<GameSession> session;
    {
        net::Match gone(options, [this] { return nowMs; });
        gone.SetReady(Seat::Creator);
        gone.SetReady(Seat::Joiner);
        session.emplace(gone, Side::X, remote);
        ASSERT_TRUE(session->Lay(D(7, 7, 7, 8)));
        // Played into `gone` directly, because Confirm and OpponentLays work on the fixture's
        // `view`.
        ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(gone.Move(Seat::Creator, remote.moves.back())));
        session->Follow(gone, Side::X);
        ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(
            gone.Move(Seat::Joiner, net::MoveMsg{1, 2, {3, 3}, {3, 4}})));
        session->Follow(gone, Side::X);
        ASSERT_TRUE(session->Lay(D(9, 9, 9, 10)));   // never confirmed
        // Has to happen while the match still lives. Until then the board is the match's own, and
        // afterwards the session must stand on its own two confirmed dominoes. The one on row 9
        // was never confirmed, so it is dropped.
        session->Detach();
    }   // the match is gone; the session reads it no more
    EXPECT_FALSE(session->IsNetwork());
    EXPECT_EQ(session->MoveCount(), 2);
    EXPECT_EQ(session->Board().GetCellValue(3, 4), QelDominoType::O);
    EXPECT_EQ(session->Board().GetCellValue(9, 9), QelDominoType::Empty);
    EXPECT_FALSE(session->Clocks());
    EXPECT_EQ(session->Game(), 1);
}

// What the host's next word does to the domino in flight: laid (the same object) only when the
// host holds it; kept pending while the host's record still waits for it; dropped otherwise,
// and the board, the count and the end are the host's alone.
TEST_F(NetworkSession, ThePendingDominoIsLaidOnlyByTheHostsWord) {
    struct Case {
        const char* what;
        // Turns `view` (which holds no move yet) into what the host says next.
        std::function<void(net::Match&)> host;
        // At most one of the two is true. Both false means that the domino was dropped.
        bool laid, stillPending;
        int count;
        bool over;
    };
    // Takes the game and move number from the match itself, so two calls in a row, as in the
    // second case, make moves 1 and 2.
    const auto move = [](net::Match& m, Seat seat, Cell x, Cell o) {
        ASSERT_TRUE(std::holds_alternative<net::MoveRecord>(m.Move(seat, net::MoveMsg{m.Game(), m.MoveCount() + 1, x, o})));
    };
    // The fourth case shows that the move number alone is not enough: the host holds a move 1 by
    // the creator, but on other cells. In the last two the record is as empty as in the third, yet
    // the game is over, so there is nothing left to wait for.
    const std::vector<Case> cases = {
        {"the host lays it", [&](net::Match& m) { move(m, Seat::Creator, {7, 7}, {7, 8}); }, true, false, 1, false},
        {"the host lays it and the reply comes in the same record",
         [&](net::Match& m) { move(m, Seat::Creator, {7, 7}, {7, 8}), move(m, Seat::Joiner, {3, 3}, {3, 4}); }, true, false, 2,
         false},
        {"the host's record still waits for it", [](net::Match&) {}, false, true, 0, false},
        {"the host holds another domino of ours at its number",
         [&](net::Match& m) { move(m, Seat::Creator, {1, 1}, {1, 2}); }, false, false, 1, false},
        {"the game ended by abandonment before it arrived", [&](net::Match& m) { m.Abandon(Seat::Creator); }, false, false, 0, true},
        {"the other side gave up before it arrived", [&](net::Match& m) { m.Resign(Seat::Joiner); }, false, false, 0, true},
    };
    // Each case gets its own match and session, so no domino or result carries over to the next.
    for (const Case& c : cases) {
        net::Match host(options, [this] { return nowMs; });
        host.SetReady(Seat::Creator);
        host.SetReady(Seat::Joiner);
        GameSession session(host, Side::X, remote);
        const auto mine = D(7, 7, 7, 8);
        ASSERT_TRUE(session.Lay(mine)) << c.what;
        // The match changes behind the session's back and Follow is called once, so in the second
        // case the session goes from no dominoes to two in a single step.
        c.host(host);
        session.Follow(host, Side::X);
        EXPECT_EQ(session.HasMoveInFlight(), c.stillPending) << c.what;
        EXPECT_EQ(session.MoveCount(), c.count) << c.what;
        EXPECT_EQ(session.MoveCount(), host.MoveCount()) << c.what << ": the count is the host's";
        // Tests for emptiness first, since two of the outcomes leave no domino at index 0. The
        // comparison is by pointer: a new domino on the same cells would not count as laid.
        EXPECT_EQ(!session.Dominoes().empty() && session.Dominoes()[0] == mine, c.laid) << c.what;
        EXPECT_EQ(session.IsOver(), c.over) << c.what;
        EXPECT_EQ(session.ToMove(), host.ToMove()) << c.what;
        EXPECT_EQ(session.Board().GetCellValue(7, 7), c.laid ? QelDominoType::X : QelDominoType::Empty) << c.what;
    }
}

// The side passed to Follow replaces the one given at construction, even though the match itself
// has not changed.
TEST_F(NetworkSession, TheSidesOfTheNextGameAreTheOnesFollowed) {
    GameSession session(view, Side::X, remote);
    session.Follow(view, Side::O);
    EXPECT_EQ(session.You(), Side::O);
    EXPECT_EQ(session.OpponentSide(), Side::X);
    EXPECT_FALSE(session.IsScreenTurn()) << "X, the other side, moves first";
}

// Seated as O from the start, the session refuses the move before anything reaches the remote
// side.
TEST_F(NetworkSession, TheOpponentsTurnIsNotTheScreens) {
    GameSession session(view, Side::O, remote);
    EXPECT_EQ(session.OpponentSide(), Side::X);
    EXPECT_FALSE(session.IsScreenTurn());
    EXPECT_FALSE(session.Lay(D(7, 7, 7, 8)));
    EXPECT_TRUE(remote.moves.empty());
    EXPECT_FALSE(session.AskOpponent()) << "the remote side's moves come through Follow";
}

}  // namespace
}  // namespace qel
