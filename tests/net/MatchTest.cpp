/*
 * Checks the rules of a two-player domino match: turns, refusals, wins, draws, clocks, rematches
 * and restoring from a record. A test first adjusts the options, then gets a running match from
 * Make, which readies both seats, and feeds dominoes through Lay, which plays them by way of Move
 * for whichever side is due. Time passes only when a test adds to nowMs, which the matches of that
 * test read through their clock callback. Tests that need a match still waiting, or one to restore
 * into, construct it directly instead of calling Make.
 */
#include "net/Match.h"

#include <gtest/gtest.h>

#include "tests/support/FullBoard.h"

#include <string>
#include <vector>

namespace qel::net {
namespace {

// A match on a hand-wound clock, both players on the board.
struct MatchFixture : ::testing::Test {
    // The clock stands still while dominoes are laid, so used time can be compared to the exact
    // millisecond.
    std::int64_t nowMs = 1000;
    // The 300 seconds are a limit for each side, 300000 ms on the clocks. The options go to the
    // constructor, so a test that wants others must change them before it makes the match.
    MatchOptions options{15, 300, true, true};

    Match Make() {
        // The callback captures the fixture, not the number, so later changes to nowMs reach the
        // match even after it is returned by value. The match must not outlive the fixture.
        Match match(options, [this] { return nowMs; });
        match.SetReady(Seat::Creator);
        // The second seat to get ready starts the game, hence true. This is EXPECT because a gtest
        // ASSERT returns without a value and does not compile in a function that returns a Match.
        EXPECT_TRUE(match.SetReady(Seat::Joiner));
        return match;
    }

    // Lays each domino (X cell, O cell) for whichever side is to move.
    static void Lay(Match& match, const std::vector<std::pair<Cell, Cell>>& dominoes) {
        for (const auto& [x, o] : dominoes) {
            // The seat is looked up from the side to move, so the same list of dominoes still
            // works after the sides have swapped.
            const Seat seat = match.SeatOf(match.ToMove());
            const auto laid = match.Move(seat, MoveMsg{match.Game(), match.MoveCount() + 1, x, o});
            // A failed ASSERT leaves only Lay, and the calling test runs on. The streamed text is
            // evaluated only on failure, when the answer does hold a refusal, so the std::get in
            // it does not throw.
            ASSERT_TRUE(std::holds_alternative<MoveRecord>(laid))
                << ErrorCodeName(std::get<MatchRefusal>(laid).code) << " at move " << match.MoveCount() + 1;
        }
    }
};

// X's dominoes along row 5 with their O halves above and below in turn; O's far away.
const std::vector<std::pair<Cell, Cell>> kXWinsRow5 = {
    {{5, 0}, {4, 0}}, {{10, 0}, {10, 1}}, {{5, 1}, {6, 1}}, {{10, 2}, {10, 3}}, {{5, 2}, {4, 2}},
    {{10, 4}, {10, 5}}, {{5, 3}, {6, 3}}, {{10, 6}, {10, 7}}, {{5, 4}, {4, 4}},
};

TEST_F(MatchFixture, TheFirstGameStartsWhenBothPlayersAreOnTheBoard) {
    Match match(options, [this] { return nowMs; });
    EXPECT_FALSE(match.SetReady(Seat::Joiner));
    EXPECT_EQ(match.Status(), GameStatus::Waiting);
    // Readiness is kept per seat: the joiner reporting twice does not count as two players.
    EXPECT_FALSE(match.SetReady(Seat::Joiner));
    EXPECT_TRUE(match.SetReady(Seat::Creator));
    EXPECT_EQ(match.Status(), GameStatus::Playing);
    EXPECT_EQ(match.ToMove(), Side::X);
    EXPECT_EQ(match.SideOf(Seat::Creator), Side::X);
}

// One row of the refusal table: who tries which move after the opening domino, and the code it
// must be refused with.
struct BadMove {
    std::string what;
    Seat seat;
    MoveMsg move;
    ErrorCode code;
};

// Each row breaks one rule and is otherwise in order, so its code can come from that rule alone.
// On the 15 board columns run from 0 to 14, so (0,14)-(0,15) is adjacent and free but leaves the
// board by one cell.
TEST_F(MatchFixture, RefusesEveryIllegalMoveAndLeavesTheBoardAlone) {
    // After one move: X's domino on (7,7)-(7,8), O (the joiner) to move, move 2 next.
    const std::vector<BadMove> cases = {
        {"out of turn", Seat::Creator, MoveMsg{1, 2, {0, 0}, {0, 1}}, ErrorCode::NotYourTurn},
        {"move number repeated", Seat::Joiner, MoveMsg{1, 1, {0, 0}, {0, 1}}, ErrorCode::WrongMoveNumber},
        {"move number skipped", Seat::Joiner, MoveMsg{1, 3, {0, 0}, {0, 1}}, ErrorCode::WrongMoveNumber},
        {"another game", Seat::Joiner, MoveMsg{2, 2, {0, 0}, {0, 1}}, ErrorCode::WrongGame},
        {"past the last column", Seat::Joiner, MoveMsg{1, 2, {0, 14}, {0, 15}}, ErrorCode::OffBoard},
        {"below row 0", Seat::Joiner, MoveMsg{1, 2, {-1, 3}, {0, 3}}, ErrorCode::OffBoard},
        {"halves apart", Seat::Joiner, MoveMsg{1, 2, {0, 0}, {0, 2}}, ErrorCode::NotAdjacent},
        {"diagonal halves", Seat::Joiner, MoveMsg{1, 2, {0, 0}, {1, 1}}, ErrorCode::NotAdjacent},
        {"one cell twice", Seat::Joiner, MoveMsg{1, 2, {3, 3}, {3, 3}}, ErrorCode::NotAdjacent},
        {"X half on a stone", Seat::Joiner, MoveMsg{1, 2, {7, 8}, {7, 9}}, ErrorCode::CellTaken},
        {"O half on a stone", Seat::Joiner, MoveMsg{1, 2, {6, 7}, {7, 7}}, ErrorCode::CellTaken},
    };
    for (const BadMove& c : cases) {
        // A fresh match for each row keeps a move that was wrongly accepted from spoiling the rows
        // after it.
        Match match = Make();
        Lay(match, {{{7, 7}, {7, 8}}});
        const std::string before = match.Board().CellsToString();
        const auto answer = match.Move(c.seat, c.move);
        ASSERT_TRUE(std::holds_alternative<MatchRefusal>(answer)) << c.what;
        // Comparing the names instead of the enum values makes a failure print readable codes.
        EXPECT_EQ(ErrorCodeName(std::get<MatchRefusal>(answer).code), ErrorCodeName(c.code)) << c.what;
        EXPECT_EQ(match.Board().CellsToString(), before) << c.what;
        EXPECT_EQ(match.MoveCount(), 1) << c.what;
        EXPECT_EQ(match.ToMove(), Side::O) << c.what;
    }
}

TEST_F(MatchFixture, ABoardOf25TakesMovesPast15) {
    options.boardSize = 25;
    Match match = Make();
    // The O half lies in the far corner: with 25 cells a side the highest index is 24.
    Lay(match, {{{24, 23}, {24, 24}}});
    EXPECT_EQ(match.Board().GetCellValue(24, 24), QelDominoType::O);
}

TEST_F(MatchFixture, NoMoveBeforeTheGameStarts) {
    // Make is not used here because it would start the game; with no seat ready the match is still
    // waiting, and a move that would otherwise be a proper opening is refused.
    Match match(options, [this] { return nowMs; });
    const auto answer = match.Move(Seat::Creator, MoveMsg{1, 1, {0, 0}, {0, 1}});
    ASSERT_TRUE(std::holds_alternative<MatchRefusal>(answer));
    EXPECT_EQ(std::get<MatchRefusal>(answer).code, ErrorCode::GameNotRunning);
}

TEST_F(MatchFixture, FiveInARowWinsWithItsLineAndCountsForTheSeat) {
    Match match = Make();
    // Nine dominoes, five of them X's. The X halves fill row 5, columns 0 to 4, while the O halves
    // beside them alternate between rows 4 and 6, so O gets no line of its own.
    Lay(match, kXWinsRow5);
    ASSERT_EQ(match.Status(), GameStatus::Over);
    ASSERT_TRUE(match.Result());
    EXPECT_EQ(match.Result()->reason, EndReason::Line);
    EXPECT_EQ(match.Result()->winner, Side::X);
    ASSERT_TRUE(match.Result()->line);
    const WinLine line = *match.Result()->line;
    EXPECT_EQ(line.from.row, 5);
    EXPECT_EQ(line.to.row, 5);
    // Which end of the line is called from and which to is left open, so the columns are compared
    // as smallest and largest.
    EXPECT_EQ(std::min(line.from.col, line.to.col), 0);
    EXPECT_EQ(std::max(line.from.col, line.to.col), 4);
    EXPECT_EQ(match.Wins(Seat::Creator), 1);
    EXPECT_EQ(match.Wins(Seat::Joiner), 0);
    // The joiner would be due and 10 is the next number, so nothing but the finished game can
    // refuse this move.
    const auto late = match.Move(Seat::Joiner, MoveMsg{1, 10, {12, 0}, {12, 1}});
    EXPECT_EQ(std::get<MatchRefusal>(late).code, ErrorCode::GameNotRunning);
}

TEST_F(MatchFixture, AMoveThatMakesFiveForBothWinsForTheOtherSide) {
    Match match = Make();
    // X's dominoes put X on row 5 and O on row 4: the fifth makes both lines at once.
    Lay(match, {{{5, 0}, {4, 0}}, {{10, 0}, {10, 1}}, {{5, 1}, {4, 1}}, {{10, 2}, {10, 3}}, {{5, 2}, {4, 2}},
                {{10, 4}, {10, 5}}, {{5, 3}, {4, 3}}, {{10, 6}, {10, 7}}, {{5, 4}, {4, 4}}});
    ASSERT_EQ(match.Status(), GameStatus::Over);
    // X lays the ninth domino itself and still loses: when both lines appear at once, the side
    // that did not move gets the win.
    EXPECT_EQ(match.Result()->winner, Side::O);
    EXPECT_EQ(match.Wins(Seat::Joiner), 1);
}

TEST_F(MatchFixture, OnlyTheSideToMoveIsCharged) {
    Match match = Make();
    nowMs += 4000;
    Lay(match, {{{7, 7}, {7, 8}}});
    nowMs += 2500;
    // The reading includes the turn still in progress: O has not moved yet, but its 2500 ms
    // already count. That leaves 300000 - 2500 = 297500 ms, which is also the time to the flag
    // because O is the side to move.
    const Clocks clocks = match.ClocksNow();
    EXPECT_EQ(clocks.xUsedMs, 4000);
    EXPECT_EQ(clocks.oUsedMs, 2500);
    EXPECT_EQ(clocks.Left(Side::O), 297500);
    EXPECT_EQ(*match.TimeToFlagMs(), 297500);
}

TEST_F(MatchFixture, RunningOutOfTimeLosesTheGame) {
    Match match = Make();
    Lay(match, {{{7, 7}, {7, 8}}});
    // O is on the move and has 1 ms left at this point.
    nowMs += 299999;
    EXPECT_FALSE(match.CheckTime());
    nowMs += 1;  // exactly nothing left counts as run out
    EXPECT_TRUE(match.CheckTime());
    // CheckTime answers true just for the call that ends the game; asked again, it reports nothing
    // new.
    EXPECT_FALSE(match.CheckTime());
    EXPECT_EQ(match.Result()->reason, EndReason::Time);
    EXPECT_EQ(match.Result()->winner, Side::X);
    EXPECT_EQ(match.ClocksNow().oUsedMs, 300000);
    nowMs += 5000;  // a frozen clock stays frozen
    EXPECT_EQ(match.ClocksNow().oUsedMs, 300000);
}

TEST_F(MatchFixture, AMoveArrivingAfterTheFlagFellLosesOnTime) {
    Match match = Make();
    nowMs += 301000;
    // Nobody has called CheckTime, so Move itself has to look at the clock before the board. X
    // used 301 of its 300 seconds, so the move is not recorded and the game ends in O's favour.
    const auto answer = match.Move(Seat::Creator, MoveMsg{1, 1, {0, 0}, {0, 1}});
    EXPECT_EQ(std::get<MatchRefusal>(answer).code, ErrorCode::GameNotRunning);
    EXPECT_EQ(match.Result()->reason, EndReason::Time);
    EXPECT_EQ(match.Result()->winner, Side::O);
    EXPECT_EQ(match.MoveCount(), 0);
}

TEST_F(MatchFixture, WithoutALimitNoOneRunsOut) {
    // A limit of 0 means no limit. After 100 hours on X's turn there is still no flag, and the
    // time to it is empty rather than a large number.
    options.matchTimeSeconds = 0;
    Match match = Make();
    nowMs += 100LL * 3600 * 1000;
    EXPECT_FALSE(match.CheckTime());
    EXPECT_FALSE(match.TimeToFlagMs());
    EXPECT_EQ(match.Status(), GameStatus::Playing);
}

TEST_F(MatchFixture, ResignationAndAbandonmentLoseForTheLeaver) {
    Match resigned = Make();
    Lay(resigned, {{{7, 7}, {7, 8}}});
    // Resign returns an optional refusal, so empty means accepted, whereas Abandon below returns
    // true for success. The creator resigns here while O is to move: giving up does not depend on
    // the turn.
    EXPECT_FALSE(resigned.Resign(Seat::Creator));
    EXPECT_EQ(resigned.Result()->reason, EndReason::Resign);
    EXPECT_EQ(resigned.Result()->winner, Side::O);
    // The first resignation ended the game, so the other seat can no longer resign and the winner
    // stands.
    EXPECT_EQ(resigned.Resign(Seat::Joiner)->code, ErrorCode::GameNotRunning);

    Match abandoned = Make();
    EXPECT_TRUE(abandoned.Abandon(Seat::Joiner));
    EXPECT_EQ(abandoned.Result()->reason, EndReason::Abandon);
    EXPECT_EQ(abandoned.Result()->winner, Side::X);
    EXPECT_EQ(abandoned.Wins(Seat::Creator), 1);
}

TEST_F(MatchFixture, TheNextGameStartsWhenBothAskAndTheSidesSwap) {
    Match match = Make();
    // Asking is refused while the game is still running. Otherwise the answer holds a bool, which
    // tells whether this request was the one that started the next game.
    EXPECT_EQ(std::get<MatchRefusal>(match.AskNewGame(Seat::Creator)).code, ErrorCode::NotExpected);
    Lay(match, kXWinsRow5);
    // These seven seconds pass between the games and must not be charged to anyone, which the zero
    // clock checked below confirms.
    nowMs += 7000;
    EXPECT_FALSE(std::get<bool>(match.AskNewGame(Seat::Joiner)));
    EXPECT_EQ(match.Status(), GameStatus::Over);
    EXPECT_TRUE(std::get<bool>(match.AskNewGame(Seat::Creator)));
    EXPECT_EQ(match.Game(), 2);
    EXPECT_EQ(match.Status(), GameStatus::Playing);
    EXPECT_EQ(match.SideOf(Seat::Joiner), Side::X);
    EXPECT_EQ(match.ToMove(), Side::X);
    EXPECT_EQ(match.MoveCount(), 0);
    EXPECT_EQ(match.Board().DominoList().size(), 0u);
    EXPECT_EQ(match.ClocksNow().xUsedMs, 0);
    EXPECT_EQ(match.Wins(Seat::Creator), 1);  // the score belongs to the seat, not the side
    // The joiner, now X, wins game 2 with the same dominoes.
    Lay(match, kXWinsRow5);
    EXPECT_EQ(match.Wins(Seat::Joiner), 1);
}

TEST_F(MatchFixture, WithoutAlternationTheSidesStay) {
    options.alternate = false;
    Match match = Make();
    match.Resign(Seat::Joiner);
    match.AskNewGame(Seat::Joiner);
    match.AskNewGame(Seat::Creator);
    // With alternation on, the creator would be O in the second game, as in the test above.
    EXPECT_EQ(match.SideOf(Seat::Creator), Side::X);
}

TEST_F(MatchFixture, ARestoredRecordGivesTheSameMatch) {
    Match host = Make();
    // Four dominoes leave X to move with the row unfinished, so the record is taken in the middle
    // of a game.
    Lay(host, {kXWinsRow5.begin(), kXWinsRow5.begin() + 4});
    // X's turn has been running for 1234 ms when the record is taken. The copy has to carry that
    // on, although it never saw the turn begin.
    nowMs += 1234;
    Match copy(options, [this] { return nowMs; });
    // The match is rebuilt from the game number, status, whether the creator has X, moves, clocks,
    // result and the two scores. Board and side to move are not passed in; they have to follow
    // from the moves.
    ASSERT_TRUE(copy.Restore(host.Game(), host.Status(), host.SideOf(Seat::Creator) == Side::X, host.Moves(), host.ClocksNow(),
                             host.Result(), 0, 0));
    EXPECT_EQ(copy.Board().CellsToString(), host.Board().CellsToString());
    EXPECT_EQ(copy.ToMove(), host.ToMove());
    EXPECT_EQ(copy.ClocksNow(), host.ClocksNow());
    // Both go on alike.
    Lay(copy, {kXWinsRow5.begin() + 4, kXWinsRow5.end()});
    Lay(host, {kXWinsRow5.begin() + 4, kXWinsRow5.end()});
    EXPECT_EQ(copy.Result(), host.Result());
}

TEST_F(MatchFixture, AWaitingRecordStaysWaitingUntilBothAreReady) {
    Match copy(options, [this] { return nowMs; });
    // False gives X to the joiner, so the move tried below comes from the side that would open and
    // is refused for the waiting status, not for the turn.
    ASSERT_TRUE(copy.Restore(1, GameStatus::Waiting, false, {}, Clocks{}, std::nullopt, 0, 0));
    EXPECT_EQ(copy.Status(), GameStatus::Waiting);
    const auto answer = copy.Move(Seat::Joiner, MoveMsg{1, 1, {0, 0}, {0, 1}});
    EXPECT_EQ(std::get<MatchRefusal>(answer).code, ErrorCode::GameNotRunning);
}

TEST_F(MatchFixture, ARecordThatDoesNotHoldIsRefusedAndChangesNothing) {
    Match match = Make();
    Lay(match, {{{7, 7}, {7, 8}}});
    const std::string before = match.Board().CellsToString();
    // The second move puts its X half on (0,1), where the first one already has its O half.
    const std::vector<MoveRecord> taken = {MoveRecord{1, Side::X, {0, 0}, {0, 1}},
                                           MoveRecord{2, Side::O, {0, 1}, {0, 2}}};
    const std::vector<MoveRecord> outOfTurn = {MoveRecord{1, Side::O, {0, 0}, {0, 1}}};
    const std::vector<MoveRecord> unproven = {MoveRecord{1, Side::X, {0, 0}, {0, 1}}};
    const GameResult line{EndReason::Line, Side::X, std::nullopt};
    // The refusals in order: a cell used twice, O moving first, a line win with no line on the
    // board, a waiting game that has moves, and a running game that has a result. The match
    // already holds a move, so a restore that cleared it before checking would show in the
    // comparison below.
    EXPECT_FALSE(match.Restore(1, GameStatus::Playing, true, taken, Clocks{}, std::nullopt, 0, 0));
    EXPECT_FALSE(match.Restore(1, GameStatus::Playing, true, outOfTurn, Clocks{}, std::nullopt, 0, 0));
    EXPECT_FALSE(match.Restore(1, GameStatus::Over, true, unproven, Clocks{}, line, 0, 0));
    EXPECT_FALSE(match.Restore(1, GameStatus::Waiting, true, unproven, Clocks{}, std::nullopt, 0, 0));
    EXPECT_FALSE(match.Restore(1, GameStatus::Playing, true, {}, Clocks{}, line, 0, 0));
    EXPECT_EQ(match.Board().CellsToString(), before);
    EXPECT_EQ(match.MoveCount(), 1);
}

// The full-board fixture as (X cell, O cell) pairs, without the listed dominoes.
std::vector<std::pair<Cell, Cell>> FullBoard(int n, const std::vector<int>& leftOut = {}) {
    std::vector<std::pair<Cell, Cell>> dominoes;
    // The order of the fixture is kept, because Lay deals the dominoes to the two sides in turn.
    for (const auto& d : test::FullBoardWithout(n, leftOut)) dominoes.push_back({{d.xRow, d.xCol}, {d.oRow, d.oCol}});
    return dominoes;
}

TEST_F(MatchFixture, TheLastDominoThatLeavesNoRoomDrawsAndStopsTheClocks) {
    // Both sizes are odd, so a board can never be quite full: 225 cells hold at most 112 dominoes
    // with one cell over. A draw therefore means that no two free cells lie side by side.
    for (const int n : {15, 25}) {
        options.boardSize = n;
        options.matchTimeSeconds = 0;  // a 25x25 board takes long, and time is not the point
        Match match = Make();
        const auto all = FullBoard(n);
        Lay(match, {all.begin(), all.end() - 1});
        ASSERT_EQ(match.Status(), GameStatus::Playing) << "one pair is left: the game goes on";
        Lay(match, {all.end() - 1, all.end()});
        ASSERT_EQ(match.Status(), GameStatus::Over) << n;
        ASSERT_TRUE(match.Result());
        EXPECT_EQ(match.Result()->reason, EndReason::Draw);
        EXPECT_FALSE(match.Result()->winner);
        EXPECT_FALSE(match.Result()->line);
        EXPECT_EQ(match.Wins(Seat::Creator), 0);
        EXPECT_EQ(match.Wins(Seat::Joiner), 0);
        const Clocks stopped = match.ClocksNow();
        nowMs += 60000;
        EXPECT_EQ(match.ClocksNow(), stopped);
        EXPECT_FALSE(match.CheckTime());
        // The cells are adjacent and on the board, and seat and number are the ones due. Whether
        // the cells are free does not matter, as the finished game is answered first.
        const auto late = match.Move(match.SeatOf(match.ToMove()), MoveMsg{1, match.MoveCount() + 1, {n - 1, n - 1}, {n - 2, n - 1}});
        EXPECT_EQ(std::get<MatchRefusal>(late).code, ErrorCode::GameNotRunning);
    }
}

TEST_F(MatchFixture, ADrawCountsForNobodyAndTheNextGameStartsWithSidesSwapped) {
    Match match = Make();
    Lay(match, FullBoard(15));
    ASSERT_EQ(match.Result()->reason, EndReason::Draw);
    EXPECT_EQ(std::get<bool>(match.AskNewGame(Seat::Creator)), false);
    EXPECT_EQ(std::get<bool>(match.AskNewGame(Seat::Joiner)), true);
    EXPECT_EQ(match.Status(), GameStatus::Playing);
    EXPECT_EQ(match.Game(), 2);
    EXPECT_EQ(match.MoveCount(), 0);
    // The sides swap after a draw just as they do after a win.
    EXPECT_EQ(match.SideOf(Seat::Creator), Side::O);
    EXPECT_EQ(match.Wins(Seat::Creator) + match.Wins(Seat::Joiner), 0);
}

// A line made by the last domino is a win, not a draw, though no room is left after it.
TEST_F(MatchFixture, ALineOnTheLastDominoWinsRatherThanDraws) {
    // The fixture's first column reads X X O O X X ...; its dominoes of rows 2 and 3 laid
    // turned over make it X in rows 0 to 5 (and O in the second column): the domino of
    // row 2, laid last, makes the lines.
    constexpr std::size_t kPerRow = 7;
    auto dominoes = test::FullBoardDominoes(15);
    // Index 14 is the first domino of row 2 and index 21 the first of row 3. Both lie flat in
    // their row, so swapping the columns alone turns them over.
    for (const std::size_t i : {2 * kPerRow, 3 * kPerRow}) std::swap(dominoes[i].xCol, dominoes[i].oCol);
    std::vector<std::pair<Cell, Cell>> moves;
    for (std::size_t i = 0; i < dominoes.size(); ++i)
        if (i != 2 * kPerRow) moves.push_back({{dominoes[i].xRow, dominoes[i].xCol}, {dominoes[i].oRow, dominoes[i].oCol}});
    const auto& last = dominoes[2 * kPerRow];
    Match match = Make();
    Lay(match, moves);
    // Without the domino of row 2 the X cells of the first column are rows 0, 1, 3, 4 and 5, at
    // most three together, so there is no line yet.
    ASSERT_EQ(match.Status(), GameStatus::Playing);
    Lay(match, {{{last.xRow, last.xCol}, {last.oRow, last.oCol}}});
    ASSERT_EQ(match.Status(), GameStatus::Over);
    EXPECT_EQ(match.Result()->reason, EndReason::Line);
    EXPECT_TRUE(match.Result()->winner);
    EXPECT_TRUE(match.Result()->line);
}

TEST_F(MatchFixture, ADrawnRecordIsRestoredAndAClaimedDrawMustBeOnTheBoard) {
    Match host = Make();
    const auto all = FullBoard(15);
    Lay(host, all);
    ASSERT_EQ(host.Result()->reason, EndReason::Draw);
    const GameResult draw{EndReason::Draw, std::nullopt, std::nullopt};
    Match copy(options, [this] { return nowMs; });
    ASSERT_TRUE(copy.Restore(1, GameStatus::Over, true, host.Moves(), host.ClocksNow(), draw, 0, 0));
    EXPECT_EQ(copy.Result(), host.Result());
    // A board with room left is no draw, and a full board is no win.
    std::vector<MoveRecord> open = host.Moves();
    // Taking back the last domino frees one pair of cells, which is enough to make the claimed
    // draw false.
    open.pop_back();
    EXPECT_FALSE(copy.Restore(1, GameStatus::Over, true, open, host.ClocksNow(), draw, 0, 0));
    // The moves are in order here, but they end in a draw, so neither a resignation nor a game
    // still running can be claimed for them.
    EXPECT_FALSE(copy.Restore(1, GameStatus::Over, true, host.Moves(), host.ClocksNow(),
                              GameResult{EndReason::Resign, Side::X, std::nullopt}, 0, 0));
    EXPECT_FALSE(copy.Restore(1, GameStatus::Playing, true, host.Moves(), host.ClocksNow(), std::nullopt, 0, 0));
    // Three refused restores in a row must leave the earlier drawn match as it was.
    EXPECT_EQ(copy.Result(), host.Result());
}

}  // namespace
}  // namespace qel::net
