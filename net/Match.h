#pragma once
// The rules of one match between two seats, the creator (the host or the player who
// opened the match) and the joiner: whose turn it is, whether a move is legal on the
// board model, both chess clocks, how a game ends (a line of five; a draw when the side
// to move has no two free neighbouring cells left; time, resignation, abandonment), and
// the next game with sides swapped. The LAN host and qel-server run it to decide; a
// player runs it on what it receives to check the host. It does no input or output and
// reads time only through the clock it is given, so a test can run a whole game in no
// time.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "net/Protocol.h"
#include "rules/QELCells.h"

namespace qel::net {

enum class Seat { Creator = 0, Joiner = 1 };
constexpr Seat OtherSeat(Seat seat) { return seat == Seat::Creator ? Seat::Joiner : Seat::Creator; }

// Milliseconds on a steady clock.
using MatchClock = std::function<std::int64_t()>;
MatchClock SteadyMatchClock();

// What a request did: refused with a code, or accepted (with what it changed).
struct MatchRefusal {
    ErrorCode code;
};

class Match {
public:
    Match(MatchOptions options, MatchClock clock);

    const MatchOptions& Options() const { return options_; }
    int Game() const { return game_; }
    GameStatus Status() const { return status_; }
    Side SideOf(Seat seat) const;
    Seat SeatOf(Side side) const { return SideOf(Seat::Creator) == side ? Seat::Creator : Seat::Joiner; }
    Side ToMove() const { return toMove_; }
    int MoveCount() const { return static_cast<int>(moves_.size()); }
    const std::vector<MoveRecord>& Moves() const { return moves_; }
    const std::optional<GameResult>& Result() const { return result_; }
    int Wins(Seat seat) const { return wins_[Index(seat)]; }
    bool IsReady(Seat seat) const { return ready_[Index(seat)]; }
    bool AskedNewGame(Seat seat) const { return askedNewGame_[Index(seat)]; }
    const QELCells& Board() const { return *board_; }
    // Both clocks as of now: the side to move is charged for the running turn.
    Clocks ClocksNow() const;

    // The seat's player is on the board. The first game starts when both are; returns
    // true when this call started it.
    bool SetReady(Seat seat);
    // The seat's player left the board (not the match): a running game goes on.
    void SetNotReady(Seat seat) { ready_[Index(seat)] = false; }

    // Lays the seat's domino after every check; the accepted move as laid.
    std::variant<MoveRecord, MatchRefusal> Move(Seat seat, const MoveMsg& move);
    // Ends a running game: the seat loses.
    std::optional<MatchRefusal> Resign(Seat seat);
    // The seat's player is gone for good: a running game is lost by it.
    bool Abandon(Seat seat);
    // Ends a running game when the side to move has run out of time. True when this
    // call ended it; call it often (each frame, or on a timer at TimeToFlagMs()).
    bool CheckTime();
    // Milliseconds until the side to move runs out; nullopt without a limit or a game.
    std::optional<std::int64_t> TimeToFlagMs() const;

    // Asks for the next game after one ended. When both seats have asked it starts at
    // once (sides swapped when the options say so) and this returns true.
    std::variant<bool, MatchRefusal> AskNewGame(Seat seat);

    // A player takes the host's clocks as the truth; its own run on from them.
    void AdoptClocks(const Clocks& clocks);
    // A player takes the host's word that the running game ended (by time, resignation or
    // abandonment, which its own moves cannot show). False when no game runs.
    bool Conclude(const GameResult& result);

    // Rebuilds a match from a host's record (a player resuming, or checking what it is
    // told): every move is checked again, and the status must fit them (a waiting game has
    // no moves, an ended one a result). False, leaving the match as it was, when the record
    // does not hold.
    bool Restore(int game, GameStatus status, bool creatorIsX, const std::vector<MoveRecord>& moves, const Clocks& clocks,
                 const std::optional<GameResult>& result, int creatorWins, int joinerWins);

private:
    static std::size_t Index(Seat seat) { return static_cast<std::size_t>(seat); }
    static std::size_t Index(Side side) { return side == Side::X ? 0 : 1; }
    void StartGame();
    void EndGame(GameResult result);
    void ChargeRunningTurn();
    std::optional<ErrorCode> CheckMove(Seat seat, const MoveMsg& move) const;
    // Lays an accepted move; the end of the game it makes (a line, or a board without
    // room for the next domino), if any.
    std::optional<GameResult> LayOnBoard(const MoveRecord& record);

    MatchOptions options_;
    MatchClock clock_;
    std::unique_ptr<QELCells> board_;
    int game_ = 1;
    GameStatus status_ = GameStatus::Waiting;
    bool creatorIsX_ = true;
    Side toMove_ = Side::X;
    std::vector<MoveRecord> moves_;
    Clocks clocks_;
    std::int64_t turnStartedMs_ = 0;
    std::optional<GameResult> result_;
    std::array<int, 2> wins_{0, 0};
    std::array<bool, 2> ready_{false, false};
    std::array<bool, 2> askedNewGame_{false, false};
};

}  // namespace qel::net
