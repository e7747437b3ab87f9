/*
 * Turns each request of a seat into changes of the Match and a list of messages for the owner to
 * send. A seat has two separate flags: taken_ says its token is in use, connected_ says a player
 * hears what is sent, and messages to both go to connected seats only. A dropped seat keeps its
 * token for Retake; Expire frees the seat but keeps the old token and a last state aside, from
 * which Reclaim can restore the token.
 */
#include "net/MatchRoom.h"

#include <random>

#include <fmt/format.h>

namespace qel::net {

std::string MakeToken() {
    std::random_device device;
    std::string token;
    // Padding to eight digits keeps the length at 32 characters: a draw of 0x2f adds 0000002f, not
    // 2f.
    for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", device());
    return token;
}

MatchRoom::MatchRoom(std::string name, MatchOptions options, MatchClock clock)
    : name_(std::move(name)), match_(options, std::move(clock)) {}

std::optional<Seat> MatchRoom::SeatOfToken(std::string_view token) const {
    if (token.empty()) return std::nullopt;
    for (Seat seat : {Seat::Creator, Seat::Joiner})
        if (taken_[Index(seat)] && tokens_[Index(seat)] == token) return seat;
    return std::nullopt;
}

std::vector<Outgoing> MatchRoom::Take(Seat seat) {
    tokens_[Index(seat)] = MakeToken();
    taken_[Index(seat)] = true;
    return Retake(seat);
}

void MatchRoom::Reserve(Seat seat, std::string token) {
    tokens_[Index(seat)] = std::move(token);
    taken_[Index(seat)] = true;
    connected_[Index(seat)] = false;
}

std::vector<Outgoing> MatchRoom::Retake(Seat seat) {
    connected_[Index(seat)] = true;
    std::vector<Outgoing> out{Outgoing{seat, StateFor(seat)}};
    if (connected_[Index(OtherSeat(seat))]) out.push_back(Outgoing{OtherSeat(seat), OpponentMsg{true}});
    return out;
}

std::vector<Outgoing> MatchRoom::Disconnected(Seat seat, int keptSeconds) {
    // A second call for the same drop says nothing, so Release after Disconnected does not tell
    // the opponent again.
    if (!connected_[Index(seat)]) return {};
    connected_[Index(seat)] = false;
    match_.SetNotReady(seat);
    if (!connected_[Index(OtherSeat(seat))]) return {};
    return {Outgoing{OtherSeat(seat), OpponentMsg{false, keptSeconds}}};
}

std::vector<Outgoing> MatchRoom::Release(Seat seat) {
    // Disconnecting comes first: it gives the opponent the news of the departure before the
    // result, and OverToBoth then leaves this seat out.
    std::vector<Outgoing> out = Disconnected(seat);
    taken_[Index(seat)] = false;
    tokens_[Index(seat)].clear();
    if (match_.Abandon(seat)) {
        const std::vector<Outgoing> over = OverToBoth();
        for (const Outgoing& o : over)
            if (o.to != seat) out.push_back(o);
    }
    return out;
}

std::vector<Outgoing> MatchRoom::Expire(Seat seat) {
    // Copied now because Release clears it. The state below is taken after Release, so it holds
    // the result of a game lost by staying away, and its empty token has to be filled in again.
    const std::string token = tokens_[Index(seat)];
    std::vector<Outgoing> out = Release(seat);
    expiredTokens_[Index(seat)] = token;
    expiredStates_[Index(seat)] = StateFor(seat);
    expiredStates_[Index(seat)]->token = token;
    return out;
}

std::optional<Seat> MatchRoom::SeatOfExpiredToken(std::string_view token) const {
    if (token.empty()) return std::nullopt;
    for (Seat seat : {Seat::Creator, Seat::Joiner})
        if (expiredTokens_[Index(seat)] == token) return seat;
    return std::nullopt;
}

std::optional<std::vector<Outgoing>> MatchRoom::Reclaim(Seat seat) {
    const std::size_t i = Index(seat);
    if (taken_[i] || expiredTokens_[i].empty()) return std::nullopt;
    tokens_[i] = std::move(expiredTokens_[i]);
    // A moved-from string has no guaranteed content, and SeatOfExpiredToken must not find this
    // token any more.
    expiredTokens_[i].clear();
    expiredStates_[i].reset();
    taken_[i] = true;
    return Retake(seat);
}

std::vector<Outgoing> MatchRoom::Handle(Seat from, const Message& message) {
    if (std::holds_alternative<ReadyMsg>(message)) {
        // Both seats get the state only when this call started the game; otherwise the asker alone
        // hears how things stand.
        if (match_.SetReady(from)) return StateToBoth();
        return {Outgoing{from, StateFor(from)}};
    }
    if (const auto* move = std::get_if<MoveMsg>(&message)) {
        const auto laid = match_.Move(from, *move);
        if (const auto* refusal = std::get_if<MatchRefusal>(&laid)) {
            // A result tells a finished game from one that has not begun; only the latter refuses
            // the move with this code.
            if (refusal->code == ErrorCode::GameNotRunning && match_.Result())
                return OverToBoth();  // it lost on time on the way here
            return Refuse(from, refusal->code, std::string(ErrorText(refusal->code)));
        }
        std::vector<Outgoing> out = ToBoth(MovedMsg{match_.Game(), std::get<MoveRecord>(laid), match_.ClocksNow()});
        if (match_.Status() == GameStatus::Over)
            for (Outgoing& o : OverToBoth()) out.push_back(std::move(o));
        return out;
    }
    if (std::holds_alternative<NewGameMsg>(message)) {
        const auto asked = match_.AskNewGame(from);
        if (const auto* refusal = std::get_if<MatchRefusal>(&asked))
            return Refuse(from, refusal->code, "no game has ended yet");
        if (std::get<bool>(asked)) return StateToBoth();
        if (!connected_[Index(OtherSeat(from))]) return {};
        return {Outgoing{OtherSeat(from), NewGameAskedMsg{}}};
    }
    if (std::holds_alternative<ResignMsg>(message)) {
        if (const auto refusal = match_.Resign(from)) return Refuse(from, refusal->code, std::string(ErrorText(refusal->code)));
        return OverToBoth();
    }
    return Refuse(from, ErrorCode::NotExpected, fmt::format("'{}' is not expected in a match", TypeName(message)));
}

std::vector<Outgoing> MatchRoom::Tick() {
    // CheckTime is true only in the call that ends the game, so the result goes out once however
    // often this runs.
    if (!match_.CheckTime()) return {};
    return OverToBoth();
}

StateMsg MatchRoom::StateFor(Seat seat) const {
    StateMsg state;
    state.name = name_;
    state.token = tokens_[Index(seat)];
    state.options = match_.Options();
    state.you = match_.SideOf(seat);
    state.opponent = connected_[Index(OtherSeat(seat))];
    state.game = match_.Game();
    state.status = match_.Status();
    state.toMove = match_.ToMove();
    state.moves = match_.Moves();
    state.clocks = match_.ClocksNow();
    state.yourWins = match_.Wins(seat);
    state.opponentWins = match_.Wins(OtherSeat(seat));
    state.result = match_.Result();
    return state;
}

std::vector<Outgoing> MatchRoom::ToBoth(const Message& message) const {
    std::vector<Outgoing> out;
    for (Seat seat : {Seat::Creator, Seat::Joiner})
        if (connected_[Index(seat)]) out.push_back(Outgoing{seat, message});
    return out;
}

std::vector<Outgoing> MatchRoom::StateToBoth() const {
    std::vector<Outgoing> out;
    // Each seat needs its own StateMsg, since the token, side, opponent flag and wins differ;
    // ToBoth would send the same message to both.
    for (Seat seat : {Seat::Creator, Seat::Joiner})
        if (connected_[Index(seat)]) out.push_back(Outgoing{seat, StateFor(seat)});
    return out;
}

std::vector<Outgoing> MatchRoom::OverToBoth() const {
    // The game must have ended before this is called, since the result is dereferenced without a
    // test.
    return ToBoth(OverMsg{match_.Game(), *match_.Result(), match_.ClocksNow()});
}

std::vector<Outgoing> MatchRoom::Refuse(Seat to, ErrorCode code, std::string text) {
    return {Outgoing{to, ErrorMsg{code, std::move(text)}, IsFatal(code)}};
}

}  // namespace qel::net
