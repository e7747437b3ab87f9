#pragma once
// This player's view of a network match, shared by the three match clients: it is rebuilt
// from every `state` the host sends and checks every `moved` with the same net::Match
// rules the host runs, so a host that sends what cannot be is caught. What the host
// confirms, and only that, goes to the player's screen.
#include "connection/PlayerScreen.h"
#include "net/Match.h"
#include "net/Protocol.h"

#include <memory>
#include <optional>
#include <string>

namespace qel {

class MatchView {
public:
    explicit MatchView(PlayerScreen& screen) : screen_(screen) {}

    enum class Heard {
        Handled,   // a message of the match, shown
        NotMine,   // not a message about the match's play (the client's own business)
        Broken,    // the host sent what the match cannot be; BrokenWhy says what
    };
    Heard Receive(const net::Message& message);
    const std::string& BrokenWhy() const { return brokenWhy_; }

    // The online creator's match before anyone joins it: the server's `created` only.
    void Created(const net::CreatedMsg& created);
    // This player lays a domino: the move to send, or nothing without a running game.
    std::optional<net::MoveMsg> Lay(net::Cell x, net::Cell o);
    // The board came up: it is shown the whole match.
    void ShowAll();
    // Once a frame: the clocks on the screen follow the host's.
    void Tick();
    // A message about the connection, beside the match's own.
    void Tell(PlayerScreen::Notice notice) { screen_.Tell(notice); }
    // Our connection was taken up again: the next state says so.
    void Reconnecting() { reconnecting_ = true; }
    // A new player takes the other seat (the one before left it): its arrival is news.
    void NewOpponent() { arrivedOnce_ = false; }

    bool HasMatch() const { return match_ != nullptr; }
    const net::Match* Match() const { return match_.get(); }
    net::Side You() const { return you_; }
    bool OpponentPresent() const { return opponentPresent_; }
    bool MoveInFlight() const { return moveInFlight_; }
    // The next state leaves our move in flight: it is being sent again (the server could not
    // keep it), so the screen does not hand this player the turn meanwhile.
    void KeepMoveInFlight() { keepInFlight_ = true; }

private:
    Heard ReceiveState(const net::StateMsg& state);
    Heard ReceiveMoved(const net::MovedMsg& moved);
    void ReceiveOver(const net::OverMsg& over);
    void ReceiveOpponent(const net::OpponentMsg& opponent);
    void OpponentHere();
    void ShowWins();
    Heard Broken(std::string why);

    PlayerScreen& screen_;
    std::unique_ptr<net::Match> match_;
    net::Side you_ = net::Side::X;
    bool opponentPresent_ = false;
    bool playersShown_ = false;
    bool arrivedOnce_ = false;    // "the other player is here" was said
    bool reconnecting_ = false;
    bool moveInFlight_ = false;   // our move is on its way; the host has not confirmed it yet
    bool keepInFlight_ = false;
    std::string brokenWhy_;
};

}  // namespace qel
