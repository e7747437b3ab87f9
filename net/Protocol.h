#pragma once
// The match protocol: every message a player and a host (the LAN host inside qel or
// qel-server) exchange, as plain structs, and their JSON text form. docs/protocol.md
// is the written form of the same thing. Decoding is strict: a text that is not one of
// these messages, in this version, with every required field of the right type and
// range, is refused with an error code; nothing half-read comes out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qel::net {

inline constexpr int kProtocolVersion = 1;
// The largest message either side accepts, in bytes. The largest real message, a state
// with every move of a full 25x25 board, stays well under it.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// Limits on lobby texts and lists.
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxPasswordBytes = 64;
inline constexpr std::size_t kMaxTokenBytes = 128;
inline constexpr std::size_t kMaxListedMatches = 100;
inline constexpr std::size_t kMaxMoves = 25 * 25 / 2;

enum class Side { X, O };
constexpr Side Other(Side side) { return side == Side::X ? Side::O : Side::X; }
std::string_view SideName(Side side);

// Why a request was refused. The wire names are in docs/protocol.md.
enum class ErrorCode {
    BadMessage,       // not JSON, not an object, or a field missing or of the wrong type
    BadVersion,       // "v" is not kProtocolVersion
    UnknownType,      // "type" names no message
    TooLarge,         // longer than kMaxMessageBytes
    NotExpected,      // a valid message that makes no sense now (move before join, ...)
    GameNotRunning,   // move or resign while no game runs
    WrongGame,        // the move names another game than the current one
    NotYourTurn,
    WrongMoveNumber,
    OffBoard,
    NotAdjacent,
    CellTaken,
    NoSuchMatch,
    WrongPassword,
    MatchFull,
    NameTaken,
    BadToken,
    Unsupported,      // the LAN host has no lobby: create and list are the server's
    TooMany,          // connection or match limits reached
    Unavailable,      // the server cannot reach its match store now; nothing of the request was kept
    Internal,
};
std::string_view ErrorCodeName(ErrorCode code);
std::optional<ErrorCode> ErrorCodeFromName(std::string_view name);
// A plain English sentence for the code, the default text of an error message.
std::string_view ErrorText(ErrorCode code);
// Whether the host closes the connection after sending this error. Every refusal of a
// move or of the wire format ends the connection: a peer that sends them is broken or
// hostile, and a clean one reconnects with its token and gets the true state.
bool IsFatal(ErrorCode code);

// The creator's choice of the match rules.
struct MatchOptions {
    int boardSize = 15;          // cells per side: 15 or 25
    int matchTimeSeconds = 0;    // per player and game; 0 = no limit
    bool creatorPlaysX = true;   // side of the creator in the first game
    bool alternate = true;       // sides swap from game to game
    friend bool operator==(const MatchOptions&, const MatchOptions&) = default;
};
bool IsValidBoardSize(int size);
bool IsValidMatchTime(int seconds);
// A name every screen shows as it is: valid UTF-8, not empty, and none of the characters
// that hide or reorder text (controls, direction overrides and isolates, zero-width ones).
bool IsPlainName(std::string_view name);

struct Cell {
    int row = 0;
    int col = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// One laid domino: its move number and the cells of its two halves.
struct MoveRecord {
    int n = 0;
    Side by = Side::X;
    Cell x;
    Cell o;
    friend bool operator==(const MoveRecord&, const MoveRecord&) = default;
};

// Both clocks in milliseconds: used so far in this game, and the limit (0 = none).
struct Clocks {
    std::int64_t limitMs = 0;
    std::int64_t xUsedMs = 0;
    std::int64_t oUsedMs = 0;
    std::int64_t Used(Side side) const { return side == Side::X ? xUsedMs : oUsedMs; }
    std::int64_t& Used(Side side) { return side == Side::X ? xUsedMs : oUsedMs; }
    // Remaining time, never below 0; meaningless without a limit.
    std::int64_t Left(Side side) const;
    friend bool operator==(const Clocks&, const Clocks&) = default;
};

// Draw: after a move the side to move had no two free neighbouring cells. Unknown: a
// reason of a later host that this program does not know; the game is over all the same.
enum class EndReason { Line, Time, Resign, Abandon, Draw, Unknown };
std::string_view EndReasonName(EndReason reason);
// The reason of a known name; nothing for any other (Unknown has no name of its own).
std::optional<EndReason> EndReasonFromName(std::string_view name);

struct WinLine {
    Cell from;
    Cell to;
    friend bool operator==(const WinLine&, const WinLine&) = default;
};

struct GameResult {
    EndReason reason = EndReason::Line;
    std::optional<Side> winner = Side::X;  // none for a draw
    std::optional<WinLine> line;           // with reason Line only
    friend bool operator==(const GameResult&, const GameResult&) = default;
};

enum class GameStatus { Waiting, Playing, Over };
std::string_view GameStatusName(GameStatus status);

// --- Player -> host -----------------------------------------------------------------
struct CreateMsg {  // qel-server only: open a match in the lobby
    std::string name;
    std::string password;  // empty = none
    MatchOptions options;
};
struct ListMsg {};
struct JoinMsg {  // on the LAN host the name is ignored and may be empty
    std::string name;
    std::string password;
};
struct ResumeMsg {
    std::string token;
};
struct CancelMsg {};  // leave: a waiting match is closed, a running game is lost
struct ReadyMsg {};   // this player is on the board
struct MoveMsg {
    int game = 1;
    int n = 1;
    Cell x;
    Cell o;
};
struct NewGameMsg {};
struct ResignMsg {};

// --- Host -> player -----------------------------------------------------------------
struct CreatedMsg {
    std::string name;
    std::string token;
    MatchOptions options;
};
struct MatchSummary {
    std::string name;
    bool locked = false;  // has a password
    MatchOptions options;
    friend bool operator==(const MatchSummary&, const MatchSummary&) = default;
};
struct MatchesMsg {
    std::vector<MatchSummary> matches;
};
// The whole match as the receiver sees it: sent on join, on resume, and whenever a
// game starts. "you" is the receiver's side in the current game.
struct StateMsg {
    std::string name;
    std::string token;  // the receiver's own reconnect token
    MatchOptions options;
    Side you = Side::X;
    bool opponent = false;  // the other seat is taken and connected
    int game = 1;
    GameStatus status = GameStatus::Waiting;
    Side toMove = Side::X;
    std::vector<MoveRecord> moves;
    Clocks clocks;
    int yourWins = 0;
    int opponentWins = 0;
    std::optional<GameResult> result;  // with status Over
};
struct OpponentMsg {
    bool present = false;
    int keptSeconds = 0;  // gone: how long its seat is kept (0: not said)
};
struct MovedMsg {
    int game = 1;
    MoveRecord move;
    Clocks clocks;
    friend bool operator==(const MovedMsg&, const MovedMsg&) = default;
};
struct NewGameAskedMsg {};  // the opponent asked for a new game
struct OverMsg {
    int game = 1;
    GameResult result;
    Clocks clocks;
    friend bool operator==(const OverMsg&, const OverMsg&) = default;
};
// The match is closed for good: by a player (the creator cancelled, the other player left,
// the LAN host's player stopped) or because the host itself stops with its matches.
struct CancelledMsg {
    bool hostStopped = false;
};
struct ErrorMsg {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
};

using Message = std::variant<CreateMsg, ListMsg, JoinMsg, ResumeMsg, CancelMsg, ReadyMsg, MoveMsg, NewGameMsg,
                             ResignMsg, CreatedMsg, MatchesMsg, StateMsg, OpponentMsg, MovedMsg, NewGameAskedMsg,
                             OverMsg, CancelledMsg, ErrorMsg>;

std::string_view TypeName(const Message& message);

// The text of one message, with "v" and "type".
std::string Encode(const Message& message);
// Whether two messages are one text: the same `moved` or `over`, as a host tells both
// seats. A state is the receiver's own (its token, its side) and never counts as the same.
bool SameForBoth(const Message& a, const Message& b);

struct DecodeError {
    ErrorCode code;
    std::string detail;
};
// One message from a text, or why it is not one.
class Decoded {
public:
    Decoded(Message message) : value_(std::move(message)) {}
    Decoded(DecodeError error) : value_(std::move(error)) {}
    bool ok() const { return std::holds_alternative<Message>(value_); }
    const Message& message() const { return std::get<Message>(value_); }
    Message& message() { return std::get<Message>(value_); }
    const DecodeError& error() const { return std::get<DecodeError>(value_); }

private:
    std::variant<Message, DecodeError> value_;
};
Decoded Decode(std::string_view text);

}  // namespace qel::net
