#include "connection/MatchView.h"

#include "engine/Log.h"

#include <fmt/format.h>

namespace qel {

namespace {

using net::Seat;
using net::Side;

// The side the creator plays in game `game`.
Side CreatorSide(const net::MatchOptions& o, int game) {
    const bool x = o.creatorPlaysX != (o.alternate && game % 2 == 0);
    return x ? Side::X : Side::O;
}

}  // namespace

MatchView::Heard MatchView::Receive(const net::Message& message) {
    if (const auto* state = std::get_if<net::StateMsg>(&message)) return ReceiveState(*state);
    if (const auto* moved = std::get_if<net::MovedMsg>(&message)) return ReceiveMoved(*moved);
    if (const auto* over = std::get_if<net::OverMsg>(&message)) {
        ReceiveOver(*over);
        return Heard::Handled;
    }
    if (const auto* opponent = std::get_if<net::OpponentMsg>(&message)) {
        ReceiveOpponent(*opponent);
        return Heard::Handled;
    }
    if (std::holds_alternative<net::NewGameAskedMsg>(message)) {
        screen_.Tell(PlayerScreen::Notice::OpponentAsksNewGame);
        return Heard::Handled;
    }
    return Heard::NotMine;
}

MatchView::Heard MatchView::Broken(std::string why) {
    brokenWhy_ = std::move(why);
    return Heard::Broken;
}

// The view is seated as the creator: its side is "you", its creator's wins this player's.
MatchView::Heard MatchView::ReceiveState(const net::StateMsg& state) {
    engine::LogDetail("match state: game {}, {}, {} moves, clocks x {} ms o {} ms", state.game,
                      net::GameStatusName(state.status), state.moves.size(), state.clocks.xUsedMs, state.clocks.oUsedMs);
    auto match = std::make_unique<net::Match>(state.options, net::SteadyMatchClock());
    if (!match->Restore(state.game, state.status, state.you == Side::X, state.moves, state.clocks, state.result, state.yourWins,
                        state.opponentWins))
        return Broken("a match record whose moves do not hold");
    // A match already under way (a program started again) had its arrival long ago.
    if (!match_ && (state.status != net::GameStatus::Waiting || state.game > 1)) arrivedOnce_ = true;
    // A game that ended while this player was away (a seat that expired, a flag that fell
    // during a cut) is shown ended as an `over` shows it: with its reason, once.
    const bool endedUnseen = match->Status() == net::GameStatus::Over &&
                             !(match_ && match_->Game() == state.game && match_->Status() == net::GameStatus::Over);
    match_ = std::move(match);
    you_ = state.you;
    screen_.Settings(state.options, state.you);
    const bool arrived = state.opponent && !opponentPresent_;
    const bool gone = !state.opponent && opponentPresent_;
    opponentPresent_ = state.opponent;
    if (arrived || (state.opponent && !playersShown_)) OpponentHere();
    if (gone) screen_.Tell(PlayerScreen::Notice::OpponentAway);   // it went while we were away ourselves
    if (reconnecting_) {
        reconnecting_ = false;
        screen_.Tell(PlayerScreen::Notice::ConnectionBack);
    }
    ShowWins();
    moveInFlight_ = keepInFlight_;
    keepInFlight_ = false;
    if (endedUnseen && match_->Result()) {
        screen_.Clocks(*match_, you_);
        screen_.Over(*match_, *match_->Result(), you_);
    } else {
        screen_.Game(*match_, you_, moveInFlight_);
    }
    return Heard::Handled;
}

void MatchView::Created(const net::CreatedMsg& created) {
    const Side mine = CreatorSide(created.options, 1);
    match_ = std::make_unique<net::Match>(created.options, net::SteadyMatchClock());
    match_->Restore(1, net::GameStatus::Waiting, mine == Side::X, {}, {created.options.matchTimeSeconds * 1000LL, 0, 0},
                    std::nullopt, 0, 0);
    you_ = mine;
    screen_.Settings(created.options, mine);
}

MatchView::Heard MatchView::ReceiveMoved(const net::MovedMsg& moved) {
    if (!match_) return Heard::Handled;
    const auto laid = match_->Move(match_->SeatOf(moved.move.by), net::MoveMsg{moved.game, moved.move.n, moved.move.x, moved.move.o});
    if (std::holds_alternative<net::MatchRefusal>(laid))
        return Broken(fmt::format("a move the rules refuse: {}", net::ErrorCodeName(std::get<net::MatchRefusal>(laid).code)));
    match_->AdoptClocks(moved.clocks);
    if (moved.move.by == you_) moveInFlight_ = false;
    screen_.Moved(*match_, moved.move, you_);
    ShowWins();  // a line the view judged counts at once
    return Heard::Handled;
}

void MatchView::ReceiveOver(const net::OverMsg& over) {
    engine::LogDetail("game {} over: {}, won by {}, clocks x {} ms o {} ms", over.game, net::EndReasonName(over.result.reason),
                      over.result.winner ? net::SideName(*over.result.winner) : "nobody", over.clocks.xUsedMs,
                      over.clocks.oUsedMs);
    if (!match_) return;
    match_->AdoptClocks(over.clocks);
    match_->Conclude(over.result);  // a line the view saw itself leaves it over already
    ShowWins();
    screen_.Clocks(*match_, you_);
    screen_.Over(*match_, over.result, you_);
}

void MatchView::ReceiveOpponent(const net::OpponentMsg& opponent) {
    const bool wasPresent = opponentPresent_;
    opponentPresent_ = opponent.present;
    if (opponent.present && match_ && !wasPresent) OpponentHere();
    if (!opponent.present && wasPresent) screen_.Tell(PlayerScreen::Notice::OpponentAway, opponent.keptSeconds);
}

// The other player is at the table: said once, when it first arrives; afterwards it is
// only back from a broken connection.
void MatchView::OpponentHere() {
    if (!match_) return;
    if (!playersShown_) {
        playersShown_ = true;
        screen_.Players(*match_, you_);
    }
    screen_.Tell(arrivedOnce_ ? PlayerScreen::Notice::OpponentBack : PlayerScreen::Notice::OpponentArrived);
    arrivedOnce_ = true;
}

void MatchView::ShowWins() {
    if (match_) screen_.Wins(match_->Wins(Seat::Creator), match_->Wins(Seat::Joiner));
}

std::optional<net::MoveMsg> MatchView::Lay(net::Cell x, net::Cell o) {
    if (!match_) return std::nullopt;
    moveInFlight_ = true;
    return net::MoveMsg{match_->Game(), match_->MoveCount() + 1, x, o};
}

void MatchView::ShowAll() {
    if (match_) screen_.Game(*match_, you_, moveInFlight_);
}

void MatchView::Tick() {
    if (match_) screen_.Clocks(*match_, you_);
}

}  // namespace qel
