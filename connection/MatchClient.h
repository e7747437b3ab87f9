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

    // This player lays a domino. Until the host confirms it, it is kept: a connection taken
    // up again sends it once more when the host's state shows it is still this player's move,
    // and the player is told when it can no longer be laid.
    void Lay(net::Cell x, net::Cell o);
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

    // The connection the host is reached on (see ConnectionClient::Link); the in-process
    // host is always reached.
    virtual int Link() const { return 1; }
    // A request waits to go again by itself (the online client's answer to 'unavailable').
    virtual bool WillSendAgain() const { return false; }
    // This player is on the board: 'ready' goes to the host now, and again on a connection
    // taken up before the game started (the host forgets a seat's ready when it drops).
    void SayReady();

    MatchView view_;

private:
    // What a state or an end says about the move this player laid and the host has not
    // confirmed; before the view takes the message in.
    enum class Unconfirmed { None, Confirmed, SendAgain, Waits, Lost };
    Unconfirmed Judge(const net::Message& message) const;
    void AfterJudged(Unconfirmed judged);

    bool TellsAnEndAlone(const net::Message& message) const;

    std::optional<net::MoveMsg> unconfirmed_;
    bool endToldAlone_ = false;   // the last message heard told an unseen end, nobody at the other seat
    int sentOn_ = 0;   // the Link() it went out on, 0 when it could not go
    int readyOn_ = -1;  // the Link() that 'ready' last went out on (0: none stood); -1 before the board showed
    bool ended_ = false;
    std::optional<PlayerScreen::Notice> endNotice_;
};

}  // namespace qel
