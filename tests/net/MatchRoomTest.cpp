/*
 * Feeds seat changes, messages and passing time into a two-seat match room and checks who is told
 * what. The room sends nothing itself: its calls return a list of Outgoing, each with a receiving
 * seat, a message and a mark for closing the connection afterwards. Receivers picks the seats that
 * get one type of message out of such a list. Moves count only after both seats are taken and both
 * players are ready, which SeatBoth arranges. Time stands still unless a test raises nowMs.
 */
#include "net/MatchRoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel::net {
namespace {

struct RoomFixture : ::testing::Test {
    // Declared before room because members are initialized in order: the room's clock function
    // reads this value and must not find it uninitialized.
    std::int64_t nowMs = 0;
    MatchRoom room{"lan", MatchOptions{15, 300, true, true}, [this] { return nowMs; }};

    // Leaves the first game running at time 0 with the creator as X and to move. The replies are
    // dropped.
    void SeatBoth() {
        room.Take(Seat::Creator);
        room.Take(Seat::Joiner);
        room.Handle(Seat::Creator, ReadyMsg{});
        room.Handle(Seat::Joiner, ReadyMsg{});
    }

    // Keeps the order of the list and any repeats, so comparing with a one-element vector proves
    // that exactly one message of this type went out, and to whom.
    template <class T>
    static std::vector<Seat> Receivers(const std::vector<Outgoing>& out) {
        std::vector<Seat> seats;
        for (const Outgoing& o : out)
            if (std::holds_alternative<T>(o.message)) seats.push_back(o.to);
        return seats;
    }
};

TEST_F(RoomFixture, TakingASeatGivesItAStateAndATokenAndTellsTheOther) {
    const auto first = room.Take(Seat::Creator);
    // With nobody opposite, the first seat gets its state and nothing else is sent.
    ASSERT_EQ(first.size(), 1u);
    const auto& state = std::get<StateMsg>(first[0].message);
    EXPECT_EQ(state.token.size(), 32u);
    EXPECT_FALSE(state.opponent);
    const auto second = room.Take(Seat::Joiner);
    EXPECT_EQ(Receivers<StateMsg>(second), std::vector<Seat>{Seat::Joiner});
    EXPECT_EQ(Receivers<OpponentMsg>(second), std::vector<Seat>{Seat::Creator});
    EXPECT_NE(room.Token(Seat::Creator), room.Token(Seat::Joiner));
    EXPECT_EQ(room.SeatOfToken(room.Token(Seat::Joiner)), Seat::Joiner);
    // A string that was never handed out as a token belongs to no seat, and the result is empty.
    EXPECT_FALSE(room.SeatOfToken(""));
    EXPECT_FALSE(room.SeatOfToken("0123"));
}

TEST_F(RoomFixture, BothReadyStartsTheGameForBoth) {
    room.Take(Seat::Creator);
    room.Take(Seat::Joiner);
    // The first player to be ready gets the only answer. The game starts with the second one,
    // whichever seat that is.
    EXPECT_EQ(Receivers<StateMsg>(room.Handle(Seat::Joiner, ReadyMsg{})), std::vector<Seat>{Seat::Joiner});
    const auto started = room.Handle(Seat::Creator, ReadyMsg{});
    ASSERT_EQ(Receivers<StateMsg>(started).size(), 2u);
    for (const Outgoing& o : started) EXPECT_EQ(std::get<StateMsg>(o.message).status, GameStatus::Playing);
}

TEST_F(RoomFixture, AGoodMoveReachesBothAndABadOneOnlyClosesItsSender) {
    SeatBoth();
    nowMs += 1500;
    const auto moved = room.Handle(Seat::Creator, MoveMsg{1, 1, {7, 7}, {7, 8}});
    ASSERT_EQ(Receivers<MovedMsg>(moved).size(), 2u);
    EXPECT_EQ(std::get<MovedMsg>(moved[0].message).clocks.xUsedMs, 1500);

    // The joiner's X half would go on (7,8), where the creator's O half already lies. The refusal
    // goes to the joiner alone, with the connection to be closed, and the move count stays at 1.
    const auto taken = room.Handle(Seat::Joiner, MoveMsg{1, 2, {7, 8}, {7, 9}});
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].to, Seat::Joiner);
    EXPECT_TRUE(taken[0].closeAfter);
    EXPECT_EQ(std::get<ErrorMsg>(taken[0].message).code, ErrorCode::CellTaken);
    EXPECT_EQ(room.Rules().MoveCount(), 1);
}

TEST_F(RoomFixture, ALeaverLosesTheRunningGameAndTheOtherHearsIt) {
    SeatBoth();
    const auto out = room.Release(Seat::Joiner);
    EXPECT_EQ(Receivers<OpponentMsg>(out), std::vector<Seat>{Seat::Creator});
    // The seat that stayed gets two messages, one about the opponent and one about the result. The
    // leaver gets neither.
    ASSERT_EQ(Receivers<OverMsg>(out), std::vector<Seat>{Seat::Creator});
    EXPECT_EQ(room.Rules().Result()->reason, EndReason::Abandon);
    EXPECT_FALSE(room.IsTaken(Seat::Joiner));
}

TEST_F(RoomFixture, ADroppedSeatComesBackWithItsTokenToTheSameGame) {
    SeatBoth();
    room.Handle(Seat::Creator, MoveMsg{1, 1, {7, 7}, {7, 8}});
    const std::string token = room.Token(Seat::Joiner);
    EXPECT_EQ(Receivers<OpponentMsg>(room.Disconnected(Seat::Joiner)), std::vector<Seat>{Seat::Creator});
    nowMs += 4000;  // the clock of the side to move runs on while it is away
    // The token still leads to the seat after a dropped connection. Release is different: it frees
    // the seat and ends the game.
    const auto seat = room.SeatOfToken(token);
    ASSERT_EQ(seat, Seat::Joiner);
    const auto back = room.Retake(*seat);
    const auto& state = std::get<StateMsg>(back[0].message);
    EXPECT_EQ(state.moves.size(), 1u);
    EXPECT_EQ(state.status, GameStatus::Playing);
    // X moved at time 0, so the whole 4000 ms fall on O, the side that was away.
    EXPECT_EQ(state.clocks.oUsedMs, 4000);
    EXPECT_EQ(state.you, Side::O);
}

TEST_F(RoomFixture, NewGameIsRelayedUntilBothAsked) {
    SeatBoth();
    // The running game has to end first, because a new one can be asked for only when the last is
    // over.
    room.Handle(Seat::Joiner, ResignMsg{});
    EXPECT_EQ(Receivers<NewGameAskedMsg>(room.Handle(Seat::Joiner, NewGameMsg{})), std::vector<Seat>{Seat::Creator});
    const auto started = room.Handle(Seat::Creator, NewGameMsg{});
    ASSERT_EQ(Receivers<StateMsg>(started).size(), 2u);
    for (const Outgoing& o : started) {
        const auto& state = std::get<StateMsg>(o.message);
        EXPECT_EQ(state.game, 2);
        // The sides swap for game 2: the joiner, who was O, now plays X.
        EXPECT_EQ(state.you, o.to == Seat::Joiner ? Side::X : Side::O);
    }
}

TEST_F(RoomFixture, TheFlagFallsOnTick) {
    SeatBoth();
    // The limit of 300 seconds is 300000 ms. X has not moved, so it is X's time that is used up
    // and O wins.
    nowMs += 300000;
    const auto out = room.Tick();
    ASSERT_EQ(Receivers<OverMsg>(out).size(), 2u);
    EXPECT_EQ(std::get<OverMsg>(out[0].message).result.winner, Side::O);
    // The end is reported once; a later tick must not announce it again.
    EXPECT_TRUE(room.Tick().empty());
}

TEST_F(RoomFixture, LobbyMessagesInsideAMatchAreNotExpected) {
    SeatBoth();
    const auto out = room.Handle(Seat::Joiner, ListMsg{});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(std::get<ErrorMsg>(out[0].message).code, ErrorCode::NotExpected);
    // Unlike an illegal move, a message that is merely out of place leaves the connection open.
    EXPECT_FALSE(out[0].closeAfter);
}

}  // namespace
}  // namespace qel::net
