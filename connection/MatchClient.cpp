#include "connection/MatchClient.h"

#include "engine/Log.h"

namespace qel {

void MatchClient::Lay(net::Cell x, net::Cell o) {
    auto move = view_.Lay(x, o);
    if (!move) return;
    unconfirmed_ = move;
    sentOn_ = Link();
    ToHost(*move);
}

MatchClient::Unconfirmed MatchClient::Judge(const net::Message& message) const {
    if (!unconfirmed_) return Unconfirmed::None;
    const net::MoveMsg& mine = *unconfirmed_;
    if (const auto* moved = std::get_if<net::MovedMsg>(&message))
        return moved->move.by == view_.You() ? Unconfirmed::Confirmed : Unconfirmed::None;
    if (std::holds_alternative<net::OverMsg>(message)) return Unconfirmed::Lost;   // the game ended without it
    const auto* state = std::get_if<net::StateMsg>(&message);
    if (!state) return Unconfirmed::None;
    const auto n = static_cast<std::size_t>(mine.n);
    if (state->game == mine.game && state->moves.size() >= n && state->moves[n - 1].by == state->you &&
        state->moves[n - 1].x == mine.x && state->moves[n - 1].o == mine.o)
        return Unconfirmed::Confirmed;
    const bool stillMine = state->status == net::GameStatus::Playing && state->game == mine.game &&
                           state->toMove == state->you && state->moves.size() + 1 == n;
    if (!stillMine) return Unconfirmed::Lost;
    // Sent on the connection that brought this state, it is on its way or was answered: the
    // host is not sent it twice.
    return sentOn_ == Link() || WillSendAgain() ? Unconfirmed::Waits : Unconfirmed::SendAgain;
}

void MatchClient::AfterJudged(Unconfirmed judged) {
    switch (judged) {
        case Unconfirmed::None:
        case Unconfirmed::Waits:
            return;
        case Unconfirmed::Confirmed:
            unconfirmed_.reset();
            return;
        case Unconfirmed::SendAgain:
            engine::Log("the move laid while the connection was away goes to the host now");
            sentOn_ = Link();
            ToHost(*unconfirmed_);
            return;
        case Unconfirmed::Lost:
            engine::Log("the move laid while the connection was away could not be laid: its game had ended");
            unconfirmed_.reset();
            view_.Tell(PlayerScreen::Notice::MoveNotLaid);
            return;
    }
}

// Before the view takes it in: a state of a game that ended while this player did not see
// it, with nobody at the other seat (what a player back after its match closed is told).
bool MatchClient::TellsAnEndAlone(const net::Message& message) const {
    const auto* state = std::get_if<net::StateMsg>(&message);
    if (!state || state->status != net::GameStatus::Over || state->opponent) return false;
    const net::Match* seen = view_.Match();
    return !(seen && seen->Game() == state->game && seen->Status() == net::GameStatus::Over);
}

void MatchClient::SayReady() {
    readyOn_ = Link();
    ToHost(net::ReadyMsg{});
}

void MatchClient::HearFromHost(ConnectionClient& connection, const net::Message& message) {
    const auto* state = std::get_if<net::StateMsg>(&message);
    if (state) connection.Seated(state->token);
    // Back in the seat on another connection while the game waits for both players: the
    // ready said on the old one was forgotten with it.
    if (state && state->status == net::GameStatus::Waiting && readyOn_ >= 0 && readyOn_ != Link()) SayReady();
    const bool endJustTold = endToldAlone_;
    endToldAlone_ = TellsAnEndAlone(message);
    const Unconfirmed judged = Judge(message);
    // The state leaves the move in flight when it still goes: the board keeps showing it.
    if (judged == Unconfirmed::SendAgain || judged == Unconfirmed::Waits) view_.KeepMoveInFlight();
    const MatchView::Heard heard = view_.Receive(message);
    if (heard != MatchView::Heard::Broken) AfterJudged(judged);
    switch (heard) {
        case MatchView::Heard::Handled:
            return;
        case MatchView::Heard::Broken:
            engine::Log("the host sent what the match cannot be: {}", view_.BrokenWhy());
            return End(PlayerScreen::Notice::HostBroken);
        case MatchView::Heard::NotMine:
            break;
    }
    if (const auto* error = std::get_if<net::ErrorMsg>(&message)) {
        engine::Log("the host refused a request: {}: {}", net::ErrorCodeName(error->code), error->message);
        if (error->code == net::ErrorCode::BadToken) connection.DropToken();  // the next try joins afresh
        if (error->code == net::ErrorCode::MatchFull) {
            engine::Log("cannot join at {}:{}: the match is full", connection.Host(), connection.Port());
            // Seated, this player came back after its seat's time to a seat another player
            // has now: the state before this told it how its game ended, and that stays said.
            if (connection.IsSeated()) connection.ForgetToken();
            End(connection.IsSeated() ? std::nullopt : std::optional(PlayerScreen::Notice::CannotConnect));
        }
        return;
    }
    if (const auto* cancelled = std::get_if<net::CancelledMsg>(&message)) {
        engine::Log(cancelled->hostStopped ? "the host stopped and ended the match" : "the host closed the match");
        connection.ForgetToken();   // nothing to take up again
        // Right after a state of an ended game (a player back after its match closed), the
        // end with its reason is the last word: the closed match is no news.
        const auto notice = cancelled->hostStopped ? PlayerScreen::Notice::ServerEnded : PlayerScreen::Notice::MatchClosed;
        End(endJustTold ? std::nullopt : std::optional(notice));
    }
}

}  // namespace qel
