#pragma once
// One game on one board: the dominoes laid in order, whose turn it is, taking moves back,
// how the game ended, and the clocks of a timed game. The play screen draws a session and
// sends it the player's intents (lay this domino, take back, a new game, give up); the
// other side's dominoes come from its Opponent: the computer, nobody (the other person at
// the device lays through the same screen) or, in a network game, the host's word.
//
// A local game owns its board. In a network game the board is the net::Match the
// connection keeps, checked on every message: the session reads it, sends the player's
// intents through the RemoteSide and is told to follow the match whenever it changed. The
// player's own domino, on its way to the host (in flight), is not one of the match's: the
// session holds it apart, as pending, and the board, the count and the turn stay the host's
// until the host confirms it; then it is laid, the same object.
//
// No screen, no engine: a test drives a whole game, the computer and a remote side included.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "net/Match.h"
#include "net/Protocol.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"

namespace qel {

class GameSession;

using Side = net::Side;

// Other: a network game the host ended for a reason this program does not know.
enum class GameEnd { Line, Draw, Time, Resign, Abandon, Other };
std::string_view GameEndName(GameEnd end);

struct SessionResult {
    GameEnd end = GameEnd::Line;
    std::optional<Side> winner;      // none in a draw
    std::shared_ptr<QELLine> line;   // the winning line, with Line only
};

// The side the session asks for its dominoes.
class Opponent {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;
    virtual ~Opponent() = default;
    // Its domino for the session's position once it has one; nothing while it still
    // thinks. A null domino, or one whose Owner is Empty, says it finds none to lay.
    virtual std::optional<DominoPtr> Answer(const GameSession& session) = 0;
    // Forgets a move it is thinking about (undo, a new game).
    virtual void Forget() {}
    // Whether an answer is being worked out now.
    virtual bool IsThinking() const { return false; }
};

// Where a network game's intents go: the connection to the host.
class RemoteSide {
public:
    virtual ~RemoteSide() = default;
    virtual void SendMove(const net::MoveMsg& move) = 0;
    virtual void AskNewGame() = 0;
    virtual void Resign() = 0;
};

class GameSession {
public:
    using DominoPtr = std::shared_ptr<QELDomino>;

    // A local game on an empty board of boardSide × boardSide cells; both sides lay through
    // the screen until SetOpponent names the side the session asks.
    explicit GameSession(std::int32_t boardSide);
    // A network game on the match's board, this device playing `you`.
    GameSession(const net::Match& match, Side you, RemoteSide& remote);
    Side You() const { return you_; }

    bool IsNetwork() const { return match_ != nullptr; }
    std::int32_t BoardSide() const { return boardSide_; }
    const QELCells& Board() const;
    // The board a local game owns (the computer plays on it); none in a network game.
    const std::shared_ptr<QELCells>& OwnBoard() const { return board_; }
    // Every domino on the board in laying order; in a network game those the host confirmed.
    const std::vector<DominoPtr>& Dominoes() const { return dominoes_; }
    DominoPtr LastDomino() const { return dominoes_.empty() ? nullptr : dominoes_.back(); }
    int MoveCount() const { return static_cast<int>(dominoes_.size()); }
    // The side to move; in a network game the host's word, also while a domino is in flight.
    Side ToMove() const;
    bool IsOver() const { return result_.has_value(); }
    const std::optional<SessionResult>& Result() const { return result_; }
    // Whether the screen's player may lay now: the game runs, it is a side the screen
    // plays, and no domino of theirs is on its way.
    bool IsScreenTurn() const;
    bool HasMoveInFlight() const { return inFlight_ != nullptr; }
    // The player's domino on its way to the host, not laid yet; null when none is.
    const DominoPtr& PendingDomino() const { return inFlight_; }
    // Whether this domino could be laid now: both cells on the board and free.
    bool CanLay(const QELDomino& domino) const;
    // Both clocks as of now in a network game; none in a local one.
    std::optional<net::Clocks> Clocks() const;
    // The side the session asks (the computer's, the remote player's); none when both
    // sides lay through the screen.
    std::optional<Side> OpponentSide() const { return opponentSide_; }

    void SetOpponent(std::unique_ptr<Opponent> opponent, Side side);
    // Both sides lay through the screen from now on; a move being thought about is forgotten.
    void ClearOpponent();
    const Opponent* TheOpponent() const { return opponent_.get(); }

    // --- The player's intents -------------------------------------------------------------
    // Lays the domino for the side to move (its number and owner are set here) and judges
    // it; false, changing nothing, when it may not be laid now. In a network game it goes
    // to the host and is pending until the host's word lays it.
    bool Lay(const DominoPtr& domino);
    // Takes back the newest domino (local games only); false when there is none.
    bool TakeBack();
    // An empty board, X to move; in a network game, asks the host for the next game.
    void NewGame();
    // The side to move on the device gives up (local), or the player gives the match's
    // running game up (network).
    void Resign();
    // Puts a domino of a saved game back, numbered and owned by its place; not judged.
    bool Restore(const DominoPtr& domino);
    // An end the session cannot see itself (a clock of the screen's); ignored when over.
    void Conclude(const SessionResult& result);

    // --- The other side --------------------------------------------------------------------
    // Asks the opponent when it is to move and lays its answer: the answer once there is
    // one (null when it finds no domino), nothing while it thinks or is not asked.
    std::optional<DominoPtr> AskOpponent();
    // Forgets what the opponent is thinking about.
    void ForgetOpponentMove();

    // --- Network games: the connection calls this whenever the match changed (a state,
    // a move, an end), with the match it now keeps and the side this player has in its
    // game. The dominoes already drawn stay the same objects as long as the match has them,
    // the pending one too once the match holds it.
    void Follow(const net::Match& match, Side you);
    // The connection is gone (its match with it): the session keeps what the host confirmed
    // as a local game's board, and never reads the match again.
    void Detach();
    const net::Match* FollowedMatch() const { return match_; }
    int Game() const { return game_; }

private:
    void Judge(const QELDomino& domino);
    DominoPtr Numbered(const DominoPtr& domino) const;

    std::int32_t boardSide_;
    std::shared_ptr<QELCells> board_;   // a local game's
    const net::Match* match_ = nullptr;
    RemoteSide* remote_ = nullptr;
    Side you_ = Side::X;
    std::vector<DominoPtr> dominoes_;
    DominoPtr inFlight_;
    std::size_t inFlightNumber_ = 0;   // the move number it was sent with
    std::optional<SessionResult> result_;
    std::unique_ptr<Opponent> opponent_;
    std::optional<Side> opponentSide_;
    int game_ = 1;
};

}  // namespace qel
