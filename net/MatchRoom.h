#pragma once
// One match as its host holds it: the rules, the two seats with their reconnect
// tokens and whether each is connected, and what each seat must be told after every
// request. The LAN host inside qel and qel-server both keep their matches in rooms;
// the LAN host's own player is the creator seat, served in-process like any other.
// No input or output here: the owner sends the answers and closes what must close.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "net/Match.h"
#include "net/Protocol.h"

namespace qel::net {

struct Outgoing {
    Seat to;
    Message message;
    bool closeAfter = false;  // the owner closes that seat's connection after sending
};

class MatchRoom {
public:
    MatchRoom(std::string name, MatchOptions options, MatchClock clock);

    const std::string& Name() const { return name_; }
    Match& Rules() { return match_; }
    const Match& Rules() const { return match_; }
    const std::string& Token(Seat seat) const { return tokens_[Index(seat)]; }
    std::optional<Seat> SeatOfToken(std::string_view token) const;
    bool IsConnected(Seat seat) const { return connected_[Index(seat)]; }
    bool IsTaken(Seat seat) const { return taken_[Index(seat)]; }

    // The seat is taken by a new player (a fresh token) or retaken with its token; the
    // seat hears the whole state, the other seat that its opponent is there.
    std::vector<Outgoing> Take(Seat seat);
    std::vector<Outgoing> Retake(Seat seat);
    // The seat is taken by a player who is not here yet: a room built again from a stored
    // record (another server held it). The seat keeps its token and waits for a Retake.
    void Reserve(Seat seat, std::string token);
    // The seat's connection dropped; it may come back with its token within keptSeconds,
    // which the other seat is told (0: not said).
    std::vector<Outgoing> Disconnected(Seat seat, int keptSeconds = 0);
    // The seat is gone for good (it left, or did not come back in time): a running game
    // is lost by it and the seat is free again.
    std::vector<Outgoing> Release(Seat seat);
    // The seat's player stayed away past the seat's time: released as above, but its token
    // is remembered with the state the seat had then, so that the player, coming back late,
    // hears how the game it was away from ended instead of a bare refusal.
    std::vector<Outgoing> Expire(Seat seat);
    // The seat whose player stayed away too long with this token, if any.
    std::optional<Seat> SeatOfExpiredToken(std::string_view token) const;
    // That player is back and its seat still free: it takes the seat again with its old
    // token and hears the whole state, the ended game included. Nothing, changing nothing,
    // when another player has taken the seat meanwhile.
    std::optional<std::vector<Outgoing>> Reclaim(Seat seat);
    // The state the seat had when its player stayed away too long: what that player hears
    // when the seat is another's now (the owner then closes the match for it).
    const std::optional<StateMsg>& ExpiredState(Seat seat) const { return expiredStates_[Index(seat)]; }

    // A request of the seat's player: ready, move, newgame, resign. Anything else is
    // not expected inside a match.
    std::vector<Outgoing> Handle(Seat from, const Message& message);
    // Ends a game whose side to move ran out of time.
    std::vector<Outgoing> Tick();

    StateMsg StateFor(Seat seat) const;

private:
    static std::size_t Index(Seat seat) { return static_cast<std::size_t>(seat); }
    std::vector<Outgoing> ToBoth(const Message& message) const;
    std::vector<Outgoing> StateToBoth() const;
    std::vector<Outgoing> OverToBoth() const;
    static std::vector<Outgoing> Refuse(Seat to, ErrorCode code, std::string text);

    std::string name_;
    Match match_;
    std::array<std::string, 2> tokens_;
    std::array<bool, 2> taken_{false, false};
    std::array<bool, 2> connected_{false, false};
    // Per seat: the token of a player that stayed away too long, and its state then.
    std::array<std::string, 2> expiredTokens_;
    std::array<std::optional<StateMsg>, 2> expiredStates_;
};

// A fresh unguessable token: 128 random bits as hex.
std::string MakeToken();

}  // namespace qel::net
