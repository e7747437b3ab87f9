#pragma once
// What the connection layer asks of the client of each role (LAN host, LAN joiner,
// online client): each is fed once a frame, tells the host what this player does, and
// says when it has ended and with which message. Each owns this player's view of the
// match, which shows on the screen it is given.
#include "connection/ConnectionClient.h"
#include "connection/MatchView.h"
#include "connection/PlayerScreen.h"
#include "net/Protocol.h"

#include <optional>

namespace qel {

class MatchClient {
public:
    virtual ~MatchClient() = default;
    MatchClient(const MatchClient&) = delete;
    MatchClient& operator=(const MatchClient&) = delete;

    // Once a frame: what the network brought.
    virtual void Poll() = 0;
    // The board shows: this player is ready to play.
    virtual void OnBoard() = 0;
    // One request of this player (move, new game, resignation) to the host.
    virtual void ToHost(const net::Message& message) = 0;
    // This player leaves the match (or stops hosting it): the host is told when it can be.
    virtual void Leave() = 0;

    // The client has ended by itself; the message the player gets then, if any.
    bool Ended() const { return ended_; }
    std::optional<PlayerScreen::Notice> EndNotice() const { return endNotice_; }

    // This player lays a domino.
    void Lay(net::Cell x, net::Cell o) {
        if (auto move = view_.Lay(x, o)) ToHost(*move);
    }
    MatchView& View() { return view_; }

protected:
    explicit MatchClient(PlayerScreen& screen) : view_(screen) {}
    // What a host says to a player seated over a connection, the same for the LAN joiner
    // and the online client: the match, a seat's token, a refusal, the match's end.
    void HearFromHost(ConnectionClient& connection, const net::Message& message);
    void End(std::optional<PlayerScreen::Notice> notice) {
        ended_ = true;
        endNotice_ = notice;
    }

    MatchView view_;

private:
    bool ended_ = false;
    std::optional<PlayerScreen::Notice> endNotice_;
};

}  // namespace qel
