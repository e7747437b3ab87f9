// A local game session: moves, turn, undo, result (line, draw, resignation), a restored
// game, and the opponents it asks.
#include "session/GameSession.h"

#include "ai/QELAI.h"
#include "ai/QELHardAI.h"
#include "ai/QelAiLevel.h"
#include "ai/SelfPlay.h"
#include "session/ComputerOpponent.h"
#include "tests/support/FullBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>

namespace qel {
namespace {

using DominoPtr = std::shared_ptr<QELDomino>;

// A domino with its X half at (xRow, xCol) and its O half at (oRow, oCol).
DominoPtr D(int xRow, int xCol, int oRow, int oCol) {
    // The number 0 and the type None are only fillers: Lay and Restore set NumMove and Owner by
    // the domino's place in the game. Nothing is checked here, so tests can also build dominoes
    // that are off the board, split, or folded onto one cell.
    auto d = std::make_shared<QELDomino>(0, QelDominoType::None);
    d->RowX = xRow, d->ColX = xCol, d->Row0 = oRow, d->Col0 = oCol;
    return d;
}

// X lays along row 5 (its O halves above and below in turn), O far away in row 10: X's
// fifth domino wins.
const std::vector<DominoPtr> XWinsRow5() {
    // Even entries are X's, odd ones O's, because sides alternate from X. X's own dominoes fill
    // (5, 0) to (5, 4), while their O halves switch between rows 4 and 6 so that those never line
    // up. In row 10 the halves alternate X, O, X, O, so no second line grows there. Changing the
    // order or a column can end the game early or give the win to the other side.
    return {D(5, 0, 4, 0), D(10, 0, 10, 1), D(5, 1, 6, 1), D(10, 2, 10, 3), D(5, 2, 4, 2),
            D(10, 4, 10, 5), D(5, 3, 6, 3), D(10, 6, 10, 7), D(5, 4, 4, 4)};
}

TEST(GameSession, MovesAlternateAndAreNumberedAndOwnedByTheirPlace) {
    GameSession session(15);
    EXPECT_EQ(session.ToMove(), Side::X);
    const auto first = D(7, 7, 7, 8);
    // A wrong number and a wrong owner are set on purpose, to show that Lay overwrites both in the
    // caller's own object.
    first->NumMove = 40;
    first->Owner = QelDominoType::O;   // whatever a caller says, the place decides
    ASSERT_TRUE(session.Lay(first));
    EXPECT_EQ(first->NumMove, 1);
    EXPECT_EQ(first->Owner, QelDominoType::X);
    EXPECT_EQ(session.ToMove(), Side::O);
    ASSERT_TRUE(session.Lay(D(8, 8, 9, 8)));
    EXPECT_EQ(session.LastDomino()->Owner, QelDominoType::O);
    EXPECT_EQ(session.LastDomino()->NumMove, 2);
    EXPECT_EQ(session.ToMove(), Side::X);
    EXPECT_EQ(session.Board().GetCellValue(7, 7), QelDominoType::X);
    EXPECT_EQ(session.Board().GetCellValue(9, 8), QelDominoType::O);
    EXPECT_EQ(session.OwnBoard()->DominoList(), session.Dominoes()) << "one board, one list";
}

TEST(GameSession, RefusesADominoThatDoesNotFitAndChangesNothing) {
    GameSession session(15);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    // Each row breaks one rule against the domino already at (7, 7) and (7, 8). Columns run from 0
    // to 14 on this board, so column 15 is the first one outside.
    const struct {
        const char* what;
        DominoPtr domino;
    } refused[] = {
        {"on the X stone", D(7, 7, 6, 7)}, {"on the O stone", D(6, 8, 7, 8)}, {"past the last column", D(0, 14, 0, 15)},
        {"a negative row", D(-1, 0, 0, 0)}, {"halves apart", D(1, 1, 1, 3)},   {"one cell twice", D(2, 2, 2, 2)},
        {"no domino", nullptr},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(session.Lay(c.domino));
        // The cases share one session, so a refused domino that left a stone, a number or a
        // changed turn behind would show here.
        EXPECT_EQ(session.MoveCount(), 1);
        EXPECT_EQ(session.ToMove(), Side::O);
    }
    EXPECT_TRUE(GameSession(25).Lay(D(0, 14, 0, 15))) << "the bound is the session's own board";
}

TEST(GameSession, AFiveWinsAndEndsTheGameUntilUndoTakesItBack) {
    GameSession session(15);
    for (const auto& d : XWinsRow5()) ASSERT_TRUE(session.Lay(d));
    ASSERT_TRUE(session.IsOver());
    const SessionResult& result = *session.Result();
    EXPECT_EQ(result.end, GameEnd::Line);
    EXPECT_EQ(result.winner, Side::X);
    ASSERT_TRUE(result.line);
    // The test does not fix which end of the line is its start, so the smaller and the larger
    // column are compared: 0 and 4 for the five stones.
    EXPECT_EQ(std::min(result.line->ColStart, result.line->ColEnd), 0);
    EXPECT_EQ(std::max(result.line->ColStart, result.line->ColEnd), 4);
    EXPECT_EQ(result.line->RowStart, 5);
    EXPECT_FALSE(session.IsScreenTurn());
    EXPECT_FALSE(session.Lay(D(12, 12, 12, 13))) << "nothing is laid after the end";

    ASSERT_TRUE(session.TakeBack());
    EXPECT_FALSE(session.IsOver());
    // Nine dominoes were laid and one is taken back. The one removed was X's, so the turn goes
    // back to X and not on to O.
    EXPECT_EQ(session.MoveCount(), 8);
    EXPECT_EQ(session.Board().GetCellValue(5, 4), QelDominoType::Empty);
    EXPECT_EQ(session.ToMove(), Side::X);
    // TakeBack returns false once no domino is left, which ends the loop after the remaining
    // eight.
    while (session.TakeBack()) {
    }
    EXPECT_EQ(session.MoveCount(), 0);
    EXPECT_FALSE(session.TakeBack());
    EXPECT_EQ(session.ToMove(), Side::X);
}

// A stone counts for the side of its half, not for the side that laid the domino. All four opening
// dominoes put an X half in row 7 and an O half in row 8, so both rows stand at four when X must
// move, and the fifth domino completes both at once.
TEST(GameSession, ADominoThatMakesFiveForBothWinsForTheSideThatDidNotLayIt) {
    GameSession session(15);
    // X stones at (7, 1..4) over O stones at (8, 1..4), laid by X and O in turn.
    const std::vector<DominoPtr> before = {D(7, 1, 8, 1), D(7, 2, 8, 2), D(7, 3, 8, 3), D(7, 4, 8, 4)};
    for (const auto& d : before) ASSERT_TRUE(session.Lay(d));
    ASSERT_FALSE(session.IsOver());
    ASSERT_EQ(session.ToMove(), Side::X);
    ASSERT_TRUE(session.Lay(D(7, 5, 8, 5)));   // X lays five for X and five for O
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->winner, Side::O);
}

TEST(GameSession, ABoardWithoutRoomForAnotherDominoIsADraw) {
    GameSession session(15);
    const auto all = test::FullBoardDominoes(15);
    // All but the last domino are put back with Restore, and the last goes through Lay, which is
    // the call that judges the position. Writing i + 1 < size() rather than i < size() - 1 avoids
    // wrapping round on an empty list. The board has 225 cells, an odd number, so at least one
    // stays free: the draw comes from having no room for a domino, not from having no free cell.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const auto& b = all[i];
        ASSERT_TRUE(session.Restore(D(b.xRow, b.xCol, b.oRow, b.oCol)));
    }
    ASSERT_FALSE(session.IsOver()) << "a restored game is not judged";
    const auto& last = all.back();
    ASSERT_TRUE(session.Lay(D(last.xRow, last.xCol, last.oRow, last.oCol)));
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Draw);
    EXPECT_FALSE(session.Result()->winner);
    EXPECT_FALSE(session.Result()->line);
}

TEST(GameSession, RestoreNumbersByPlaceAndRefusesATakenCell) {
    GameSession session(15);
    const auto a = D(7, 7, 7, 8);
    a->NumMove = 9;
    ASSERT_TRUE(session.Restore(a));
    EXPECT_EQ(a->NumMove, 1);
    // The X half falls on the O stone at (7, 8). The refusal must use up no place: the next domino
    // is still the second, hence O's, and the count ends at 2.
    EXPECT_FALSE(session.Restore(D(7, 8, 6, 8)));
    ASSERT_TRUE(session.Restore(D(8, 8, 9, 8)));
    EXPECT_EQ(session.LastDomino()->Owner, QelDominoType::O);
    EXPECT_EQ(session.MoveCount(), 2);
}

TEST(GameSession, ResignationEndsTheGameForTheOtherSideAndANewGameEmptiesTheBoard) {
    GameSession session(15);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    // Resign takes no side and charges the one to move. After X's single domino that is O, so X
    // wins.
    session.Resign();   // O, to move, gives up
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Resign);
    EXPECT_EQ(session.Result()->winner, Side::X);
    // This names another reason and another winner, so a later end that replaced the first would
    // be noticed.
    session.Conclude({GameEnd::Time, Side::O, nullptr});
    EXPECT_EQ(session.Result()->end, GameEnd::Resign) << "the first end stands";

    // The game number is read before NewGame and compared by difference, so the test does not
    // depend on where the numbering starts.
    const int game = session.Game();
    session.NewGame();
    EXPECT_EQ(session.Game(), game + 1);
    EXPECT_FALSE(session.IsOver());
    EXPECT_EQ(session.MoveCount(), 0);
    EXPECT_EQ(session.Board().GetCellValue(7, 7), QelDominoType::Empty);
    EXPECT_EQ(session.ToMove(), Side::X);
}

TEST(GameSession, AClockEndReportedFromOutsideEndsTheGame) {
    GameSession session(15);
    session.Conclude({GameEnd::Time, Side::O, nullptr});
    ASSERT_TRUE(session.IsOver());
    EXPECT_EQ(session.Result()->end, GameEnd::Time);
    EXPECT_FALSE(session.Lay(D(7, 7, 7, 8)));
}

// An opponent that answers from a list, thinking for a given number of asks first.
class ScriptedOpponent : public Opponent {
public:
    std::deque<DominoPtr> answers;
    int thinkAsks = 0;
    int asked = 0;
    int forgotten = 0;

    // The result has three states: an empty optional means still thinking, a filled one holding a
    // null pointer means finished with no domino to lay, and otherwise it holds the domino.
    // Thinking asks are used up first, and then each ask takes one answer from the front of the
    // list.
    std::optional<DominoPtr> Answer(const GameSession&) override {
        ++asked;
        if (thinkAsks > 0) {
            --thinkAsks;
            return std::nullopt;
        }
        if (answers.empty()) return DominoPtr{};
        DominoPtr next = answers.front();
        answers.pop_front();
        return next;
    }
    void Forget() override { ++forgotten; }
};

TEST(GameSession, AskingTheOpponentLaysItsAnswerOnceItHasOne) {
    GameSession session(15);
    auto owned = std::make_unique<ScriptedOpponent>();
    // The reference is taken before ownership moves into the session, so the test can still set
    // the script and read the counters. It is valid only as long as the session keeps this
    // opponent.
    ScriptedOpponent& opponent = *owned;
    opponent.answers = {D(3, 3, 3, 4)};
    opponent.thinkAsks = 2;
    session.SetOpponent(std::move(owned), Side::O);
    EXPECT_EQ(session.OpponentSide(), Side::O);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    EXPECT_FALSE(session.AskOpponent()) << "still thinking";
    EXPECT_FALSE(session.AskOpponent());
    const auto answer = session.AskOpponent();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(session.MoveCount(), 2);
    EXPECT_EQ((*answer)->Owner, QelDominoType::O);
    EXPECT_EQ(session.Board().GetCellValue(3, 4), QelDominoType::O);

    // No domino to lay: the answer says so and nothing changes.
    const auto none = session.AskOpponent();
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(session.MoveCount(), 2);

    // Undo and a new game make it forget what it thinks about.
    const int before = opponent.forgotten;
    session.TakeBack();
    session.NewGame();
    // The count is compared with its value just before the two calls, so any earlier Forget does
    // not matter: one is expected from TakeBack and one from NewGame.
    EXPECT_EQ(opponent.forgotten, before + 2);
}

TEST(GameSession, TheComputerAnswersWithALegalDominoForTheSideToMove) {
    for (const auto level : {QelAiLevel::Easy, QelAiLevel::Normal}) {
        SCOPED_TRACE(QelAiLevelName(level));
        // Seeding again for each level makes its random choices independent of the level or test
        // that ran before.
        QELAI::SeedRandom(11);
        GameSession session(15);
        // The computer is given the session's own board, not a copy, so it sees the dominoes laid
        // there. This is also why the list size is checked after each answer: a trial domino left
        // behind by the search would make it differ from the move count.
        session.SetOpponent(std::make_unique<ComputerOpponent>(MakeQelAi(level, false, session.OwnBoard())), Side::O);
        ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
        for (int move = 0; move < 20 && !session.IsOver(); ++move) {
            const auto answer = session.AskOpponent();
            ASSERT_TRUE(answer && *answer) << "the easy and normal computers answer at once";
            EXPECT_EQ((*answer)->Owner, QelDominoType::O);
            EXPECT_EQ(session.MoveCount() % 2, 0);
            EXPECT_EQ(session.OwnBoard()->DominoList().size(), static_cast<std::size_t>(session.MoveCount()));
            // The computer's answer may have ended the game. Lay would then refuse every pair
            // below and the check on laid would fail.
            if (session.IsOver()) break;
            // X takes the first free horizontal pair from the top left.
            bool laid = false;
            // A horizontal pair can start in 14 of the 15 columns, so cell / 14 is the row and
            // cell % 14 the left column: cell 16 gives (1, 2) and (1, 3). Lay itself refuses taken
            // cells, so the scan stops at the first pair that fits.
            for (int cell = 0; cell < 15 * 14 && !laid; ++cell) laid = session.Lay(D(cell / 14, cell % 14, cell / 14, cell % 14 + 1));
            ASSERT_TRUE(laid);
        }
        ASSERT_TRUE(session.IsOver()) << "the computer beats a player who only fills the top row";
        EXPECT_EQ(session.Result()->winner, Side::O);
    }
}

// The search bounded by its node count alone, so a loaded machine gets the same answers.
SearchLimits NodesOnly() {
    SearchLimits limits;
    // Only the time budget is put out of reach; the other limits keep their defaults.
    limits.budget = std::chrono::hours(1);
    return limits;
}

// Where the page has no threads the strong opponent thinks a slice per frame: each ask
// before the end gives nothing, and the answer is the one the search gives in one go.
TEST(ComputerTurn, SlicesGiveTheSameMoveAsTheWholeSearchAFrameAtATime) {
    const auto board = MakeSelfPlayPosition(15, 2, 20);
    QELHardAI hard(true, board, NodesOnly());
    // The same seed is set before the whole search and again before the sliced one, so both draw
    // the same random numbers. Without the second seeding the two moves could differ for reasons
    // that have nothing to do with slicing.
    QELAI::SeedRandom(5);
    const DominoPtr expected = hard.GetLastMove(board->GetLastMove());
    QELAI::SeedRandom(5);
    ComputerTurn turn(ComputerTurn::Mode::Slices, std::chrono::microseconds(1));
    int frames = 0;
    std::optional<DominoPtr> answer;
    // The loop tests whether the optional is filled, not whether the domino is non-null, so a
    // search that ends with no domino leaves the loop and fails at the check after it.
    while (!(answer = turn.Poll(hard, board->GetLastMove()))) {
        ++frames;
        ASSERT_TRUE(turn.IsThinking());
        ASSERT_LT(frames, 100000);
    }
    EXPECT_GT(frames, 50) << "the search went on over many frames";
    EXPECT_FALSE(turn.IsThinking());
    ASSERT_TRUE(*answer);
    // The two searches return separate objects, so the cells are compared, not the pointers.
    EXPECT_EQ(std::tie((*answer)->RowX, (*answer)->ColX, (*answer)->Row0, (*answer)->Col0),
              std::tie(expected->RowX, expected->ColX, expected->Row0, expected->Col0));
    EXPECT_EQ((*answer)->NumMove, expected->NumMove);

    // Forgotten halfway, the next ask starts over and still finds a legal domino.
    EXPECT_FALSE(turn.Poll(hard, board->GetLastMove()));
    turn.Abandon();
    EXPECT_FALSE(turn.IsThinking());
    std::optional<DominoPtr> again;
    // The generator is not seeded again here, so this move may differ from the expected one; only
    // its legality is checked.
    while (!(again = turn.Poll(hard, board->GetLastMove()))) {
    }
    ASSERT_TRUE(*again);
    EXPECT_TRUE(board->IsSetDomino(*again));
}

TEST(GameSession, TheStrongComputerThinkingInSlicesLeavesTheBoardAloneUntilItAnswers) {
    QELAI::SeedRandom(12);
    GameSession session(15);
    ComputerTurn slices(ComputerTurn::Mode::Slices, std::chrono::microseconds(50));
    session.SetOpponent(std::make_unique<ComputerOpponent>(std::make_shared<QELHardAI>(false, session.OwnBoard(), NodesOnly()), slices),
                        Side::O);
    ASSERT_TRUE(session.Lay(D(7, 7, 7, 8)));
    int waits = 0;
    while (!session.IsOver()) {
        // Each pass is one ask. The count is read before it, so a waiting ask can be shown to add
        // nothing and a finished one to add exactly one domino.
        const int moves = session.MoveCount();
        const auto answer = session.AskOpponent();
        if (!answer) {
            ++waits;
            ASSERT_TRUE(session.TheOpponent()->IsThinking());
            ASSERT_EQ(session.MoveCount(), moves) << "nothing is laid while it thinks";
            ASSERT_EQ(session.ToMove(), Side::O);
            continue;
        }
        ASSERT_TRUE(*answer);
        EXPECT_EQ((*answer)->Owner, QelDominoType::O);
        ASSERT_EQ(session.MoveCount(), moves + 1);
        if (session.IsOver()) break;
        bool laid = false;
        for (int cell = 0; cell < 15 * 14 && !laid; ++cell) laid = session.Lay(D(cell / 14, cell % 14, cell / 14, cell % 14 + 1));
        ASSERT_TRUE(laid);
    }
    // Without at least one wait the search would have answered in a single slice each time, and
    // the checks made while it thinks would never have run.
    EXPECT_GT(waits, 0);
    EXPECT_EQ(session.Result()->winner, Side::O);
}

}  // namespace
}  // namespace qel
