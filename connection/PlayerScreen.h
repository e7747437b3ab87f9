#pragma once
// What a network match shows its player: the match clients tell it what the host said,
// and it alone knows the play screen, the match helpers and the message box. The clients
// see nothing of the engine, so each of them runs in a test with a screen that records.
#include "net/Match.h"
#include "net/Protocol.h"

namespace qel {

class PlayerScreen {
public:
    virtual ~PlayerScreen() = default;

    // The match's options and the side this player plays in the current game.
    virtual void Settings(const net::MatchOptions& options, net::Side you) = 0;
    // The opponent is at the table: both players' panels stand (made on the first call).
    virtual void Players(const net::Match& view, net::Side you) = 0;
    // The games each side has won so far.
    virtual void Wins(int local, int opponent) = 0;
    // The whole current game as the host has it: the board shows exactly its moves.
    // moveInFlight: this player's last move is on its way and not yet confirmed.
    virtual void Game(const net::Match& view, net::Side you, bool moveInFlight) = 0;
    // One move the host confirmed, the view already holding it.
    virtual void Moved(const net::Match& view, const net::MoveRecord& move, net::Side you) = 0;
    // The game ended (the view is over): the board shows the result.
    virtual void Over(const net::Match& view, const net::GameResult& result, net::Side you) = 0;
    // Both clocks as the host keeps them, once a frame while the match lasts.
    virtual void Clocks(const net::Match& view, net::Side you) = 0;

    // One message to the player about the match or its connection.
    enum class Notice {
        OpponentArrived,    // the other player took the seat, the first time only
        OpponentAway,       // the other player's connection is gone; its seat is kept (seconds)
        OpponentLeft,       // the other player left on purpose; another may take the seat
        OpponentNotBack,    // the other player's seat was kept in vain; another may take it
        OpponentBack,       // the other player took its seat up again
        ConnectionLost,     // our connection broke; it is being taken up again
        ServerMoved,        // the server stopped; the seat is taken up on another
        ConnectionBack,     // our seat is ours again
        CannotConnect,      // no host answered, or it refused the seat
        MatchClosed,        // the other player closed the match for good (`cancelled`)
        ServerEnded,        // the match server stopped and ended the match with it
        ConnectionGone,     // our connection did not come back while it was tried again
        HostBroken,         // the host sent what no match can be
        TimeOver,           // a flag fell
        OpponentGaveUp,     // the other player resigned: this one wins
        MoveNotLaid,        // this player's domino, laid while the connection was away, came too late
        NewGameAsked,       // this player asked for the next game: it waits for the other
        OpponentAsksNewGame,  // the other player asked for the next game
        WonByAbandon,       // the other player stayed away past its seat's time
        LostByAbandon,      // this player did
    };
    // seconds: OpponentAway's time left for the seat (0: not said).
    virtual void Tell(Notice notice, int seconds = 0) = 0;
    // The match is over for this program: its panels go, the board is a board again.
    virtual void Ended() = 0;
};

}  // namespace qel
