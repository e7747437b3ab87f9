/*
 * Converts the messages of the match protocol to JSON text and back. Encode writes version and
 * type and lets the Put overload for the message add its fields; Decode finds the reader in kTypes
 * by the type name, and that reader checks presence, kind and range of the fields it needs. A
 * reader reports a fault by throwing Refusal, which Decode turns into a DecodeError. The two
 * messages of every move have a faster path beside this one: EncodeMoved and ReadOwnMove must
 * agree with Put and ReadMove.
 */
#include "net/Protocol.h"

#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace qel::net {

using nlohmann::json;

namespace {

// name goes over the wire and is what a peer looks up, so changing one breaks peers that know the
// old spelling; text is the wording for people.
struct ErrorEntry {
    ErrorCode code;
    std::string_view name;
    std::string_view text;
};
// The size is written out by hand: an entry more needs a larger number, and a number too large
// would leave entries with an empty name at the end.
constexpr std::array<ErrorEntry, 21> kErrors{{
    {ErrorCode::BadMessage, "bad-message", "the message is not a valid message of this protocol"},
    {ErrorCode::BadVersion, "bad-version", "the peer speaks another version of the protocol"},
    {ErrorCode::UnknownType, "unknown-type", "no message has this type"},
    {ErrorCode::TooLarge, "too-large", "the message is too large"},
    {ErrorCode::NotExpected, "not-expected", "the message makes no sense at this point"},
    {ErrorCode::GameNotRunning, "game-not-running", "no game is running"},
    {ErrorCode::WrongGame, "wrong-game", "the move belongs to another game"},
    {ErrorCode::NotYourTurn, "not-your-turn", "it is not this side's turn"},
    {ErrorCode::WrongMoveNumber, "wrong-move-number", "the move number is not the next one"},
    {ErrorCode::OffBoard, "off-board", "the domino lies outside the board"},
    {ErrorCode::NotAdjacent, "not-adjacent", "the two halves of the domino are not neighbours"},
    {ErrorCode::CellTaken, "cell-taken", "a cell of the domino is taken"},
    {ErrorCode::NoSuchMatch, "no-such-match", "there is no open match of that name"},
    {ErrorCode::WrongPassword, "wrong-password", "the password is wrong"},
    {ErrorCode::MatchFull, "match-full", "the match has two players already"},
    {ErrorCode::NameTaken, "name-taken", "a match of that name is open already"},
    {ErrorCode::BadToken, "bad-token", "the token belongs to no running match"},
    {ErrorCode::Unsupported, "unsupported", "this host does not offer that"},
    {ErrorCode::TooMany, "too-many", "too many connections or matches"},
    {ErrorCode::Unavailable, "unavailable", "the server cannot keep matches now; try again shortly"},
    {ErrorCode::Internal, "internal", "the host failed"},
}};

// The ranges every reader holds numbers to; the match checks its own board and game.
constexpr int kMaxGames = 1000000;
// Six digits here and seven in kMaxGames fit the seven that Scanner::Integer accepts; a number
// with more digits would still be read, but by the general reader.
constexpr int kMaxMoveNumber = 100000;
// Wider than any valid board, and negative too, so that a cell just off the board passes here and
// CheckMove answers it with OffBoard instead of BadMessage.
constexpr int kCellRange = 1000;

// Thrown inside Decode only; it becomes a DecodeError.
struct Refusal {
    ErrorCode code;
    std::string detail;
};

[[noreturn]] void Refuse(std::string detail) { throw Refusal{ErrorCode::BadMessage, std::move(detail)}; }

// The reference points into the caller's document and lives only as long as that does. A field
// that is present but null is found here and then fails the kind check of the reader.
const json& Field(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) Refuse(fmt::format("missing field '{}'", key));
    return *it;
}

std::int64_t ReadInt(const json& object, const char* key, std::int64_t min, std::int64_t max) {
    const json& value = Field(object, key);
    if (!value.is_number_integer()) Refuse(fmt::format("field '{}' must be an integer", key));
    // The parser keeps non-negative numbers as unsigned 64-bit. Read as signed,
    // 18446744073709551615 would become -1 and pass for a cell, whose range starts at -1000, so
    // large values are refused before the conversion. max must not be negative for this
    // comparison.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        Refuse(fmt::format("field '{}' is out of range", key));
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max) Refuse(fmt::format("field '{}' is out of range", key));
    return number;
}

int ReadSmallInt(const json& object, const char* key, int min, int max) {
    return static_cast<int>(ReadInt(object, key, min, max));
}

bool ReadBool(const json& object, const char* key) {
    const json& value = Field(object, key);
    if (!value.is_boolean()) Refuse(fmt::format("field '{}' must be true or false", key));
    return value.get<bool>();
}

std::string ReadString(const json& object, const char* key, std::size_t maxBytes) {
    const json& value = Field(object, key);
    if (!value.is_string()) Refuse(fmt::format("field '{}' must be a string", key));
    auto text = value.get<std::string>();
    if (text.size() > maxBytes) Refuse(fmt::format("field '{}' is longer than {} bytes", key, maxBytes));
    return text;
}

// An optional string field: absent and null read as empty.
std::string ReadOptionalString(const json& object, const char* key, std::size_t maxBytes) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return ReadString(object, key, maxBytes);
}

const json& ReadObject(const json& object, const char* key) {
    const json& value = Field(object, key);
    if (!value.is_object()) Refuse(fmt::format("field '{}' must be an object", key));
    return value;
}

const json& ReadArray(const json& object, const char* key, std::size_t maxItems) {
    const json& value = Field(object, key);
    if (!value.is_array()) Refuse(fmt::format("field '{}' must be a list", key));
    if (value.size() > maxItems) Refuse(fmt::format("field '{}' has more than {} items", key, maxItems));
    return value;
}

Side ReadSide(const json& object, const char* key) {
    const std::string name = ReadString(object, key, 1);
    if (name == "x") return Side::X;
    if (name == "o") return Side::O;
    Refuse(fmt::format("field '{}' must be \"x\" or \"o\"", key));
}

// A cell is [row, column]; the range is the largest board's, the match checks its own.
Cell ReadCell(const json& object, const char* key) {
    const json& value = Field(object, key);
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer())
        Refuse(fmt::format("field '{}' must be [row, column]", key));
    // ReadSmallInt looks numbers up by key, so the two items get keys for a moment; this way a
    // cell has the same range check and wording as the other numbers.
    const json pair = json::object({{"r", value[0]}, {"c", value[1]}});
    return Cell{ReadSmallInt(pair, "r", -kCellRange, kCellRange), ReadSmallInt(pair, "c", -kCellRange, kCellRange)};
}

json CellJson(const Cell& cell) { return json::array({cell.row, cell.col}); }

MatchOptions ReadOptions(const json& object) {
    const json& value = ReadObject(object, "options");
    MatchOptions options;
    options.boardSize = ReadSmallInt(value, "boardSize", 0, 1000);
    // The read above only bounds the number; this decides which sizes exist. The text lists them
    // by hand and has to follow IsValidBoardSize.
    if (!IsValidBoardSize(options.boardSize)) Refuse("boardSize must be 15 or 25");
    options.matchTimeSeconds = ReadSmallInt(value, "matchTime", 0, 1000000);
    if (!IsValidMatchTime(options.matchTimeSeconds)) Refuse("matchTime must be 0, 300, 1500, 2700, 5400 or 7200");
    options.creatorPlaysX = ReadSide(value, "creatorSide") == Side::X;
    options.alternate = ReadBool(value, "alternate");
    return options;
}

json OptionsJson(const MatchOptions& options) {
    return {{"boardSize", options.boardSize},
            {"matchTime", options.matchTimeSeconds},
            {"creatorSide", SideName(options.creatorPlaysX ? Side::X : Side::O)},
            {"alternate", options.alternate}};
}

// 365 days, 31536000000 ms, which does not fit 32 bits; the LL makes the whole product 64-bit.
constexpr std::int64_t kMaxClockMs = 24LL * 3600 * 1000 * 365;

Clocks ReadClocks(const json& object) {
    // xLeft and oLeft are not read: they follow from the limit and the used times, from which
    // Clocks::Left computes them again.
    const json& value = ReadObject(object, "clocks");
    return Clocks{ReadInt(value, "limit", 0, kMaxClockMs), ReadInt(value, "xUsed", 0, kMaxClockMs),
                  ReadInt(value, "oUsed", 0, kMaxClockMs)};
}

json ClocksJson(const Clocks& clocks) {
    json value = {{"limit", clocks.limitMs}, {"xUsed", clocks.xUsedMs}, {"oUsed", clocks.oUsedMs}};
    // Without a limit Left would give 0 for both sides, which would read as time run out, so the
    // fields are left out.
    if (clocks.limitMs > 0) {
        value["xLeft"] = clocks.Left(Side::X);
        value["oLeft"] = clocks.Left(Side::O);
    }
    return value;
}

MoveRecord ReadMoveRecord(const json& value) {
    if (!value.is_object()) Refuse("a move must be an object");
    return MoveRecord{ReadSmallInt(value, "n", 1, kMaxMoveNumber), ReadSide(value, "by"), ReadCell(value, "x"),
                      ReadCell(value, "o")};
}

json MoveRecordJson(const MoveRecord& move) {
    return {{"n", move.n}, {"by", SideName(move.by)}, {"x", CellJson(move.x)}, {"o", CellJson(move.o)}};
}

// A reason this program does not know still ends the game (docs/protocol.md): it reads
// as Unknown, with the winner when one is named.
EndReason ReadEndReason(const json& object) {
    // Reasons longer than 16 bytes are refused before the lookup, so a new reason has to keep to
    // that length for this reader to take it as Unknown.
    return EndReasonFromName(ReadString(object, "reason", 16)).value_or(EndReason::Unknown);
}

// A draw has no winner; every other known reason has one.
std::optional<Side> ReadWinner(const json& value, EndReason reason) {
    const bool named = value.contains("winner") && !value.at("winner").is_null();
    if (reason == EndReason::Draw) {
        if (named) Refuse("a draw has no winner");
        return std::nullopt;
    }
    // An unknown reason without a winner is accepted; with one named, the side is checked like any
    // other. For line, time, resign and abandon a missing winner ends in a refusal from ReadSide.
    if (reason == EndReason::Unknown && !named) return std::nullopt;
    return ReadSide(value, "winner");
}

GameResult ReadResult(const json& value) {
    if (!value.is_object()) Refuse("a result must be an object");
    const EndReason reason = ReadEndReason(value);
    GameResult result{reason, ReadWinner(value, reason), std::nullopt};
    const auto line = value.find("line");
    if (line != value.end() && !line->is_null()) {
        if (!line->is_object()) Refuse("field 'line' must be an object");
        result.line = WinLine{ReadCell(*line, "from"), ReadCell(*line, "to")};
    }
    return result;
}

json ResultJson(const GameResult& result) {
    json value = {{"reason", EndReasonName(result.reason)}};
    if (result.winner) value["winner"] = SideName(*result.winner);
    if (result.line) value["line"] = {{"from", CellJson(result.line->from)}, {"to", CellJson(result.line->to)}};
    return value;
}

GameStatus ReadStatus(const json& object) {
    const std::string name = ReadString(object, "status", 16);
    for (GameStatus status : {GameStatus::Waiting, GameStatus::Playing, GameStatus::Over})
        if (name == GameStatusName(status)) return status;
    Refuse("unknown status");
}

// --- Encoding: one overload per message, adding its own fields. ------------------------

void Put(json& j, const CreateMsg& m) {
    j["name"] = m.name;
    // An empty password is left out, and ReadOptionalString reads a missing one as empty, so the
    // message comes back the same.
    if (!m.password.empty()) j["password"] = m.password;
    j["options"] = OptionsJson(m.options);
}
void Put(json&, const ListMsg&) {}
void Put(json& j, const JoinMsg& m) {
    j["name"] = m.name;
    if (!m.password.empty()) j["password"] = m.password;
}
void Put(json& j, const ResumeMsg& m) { j["token"] = m.token; }
void Put(json&, const CancelMsg&) {}
void Put(json&, const ReadyMsg&) {}
void Put(json& j, const MoveMsg& m) {
    j["game"] = m.game;
    j["n"] = m.n;
    j["x"] = CellJson(m.x);
    j["o"] = CellJson(m.o);
}
void Put(json&, const NewGameMsg&) {}
void Put(json&, const ResignMsg&) {}
void Put(json& j, const CreatedMsg& m) {
    j["name"] = m.name;
    j["token"] = m.token;
    j["options"] = OptionsJson(m.options);
}
void Put(json& j, const MatchesMsg& m) {
    json list = json::array();
    for (const MatchSummary& s : m.matches)
        list.push_back({{"name", s.name}, {"locked", s.locked}, {"options", OptionsJson(s.options)}});
    j["matches"] = std::move(list);
}
void Put(json& j, const StateMsg& m) {
    j["name"] = m.name;
    j["token"] = m.token;
    j["options"] = OptionsJson(m.options);
    j["you"] = SideName(m.you);
    j["opponent"] = m.opponent;
    j["game"] = m.game;
    j["status"] = GameStatusName(m.status);
    j["toMove"] = SideName(m.toMove);
    json moves = json::array();
    for (const MoveRecord& move : m.moves) moves.push_back(MoveRecordJson(move));
    j["moves"] = std::move(moves);
    j["clocks"] = ClocksJson(m.clocks);
    j["yourWins"] = m.yourWins;
    j["opponentWins"] = m.opponentWins;
    if (m.result) j["result"] = ResultJson(*m.result);
}
void Put(json& j, const OpponentMsg& m) {
    j["present"] = m.present;
    // 0 means the time is not said; the reader in kTypes gives 0 back when the field is missing.
    if (!m.present && m.keptSeconds > 0) j["kept"] = m.keptSeconds;
}
void Put(json& j, const MovedMsg& m) {
    j["game"] = m.game;
    j["move"] = MoveRecordJson(m.move);
    j["clocks"] = ClocksJson(m.clocks);
}
void Put(json&, const NewGameAskedMsg&) {}
void Put(json& j, const OverMsg& m) {
    j["game"] = m.game;
    j["result"] = ResultJson(m.result);
    j["clocks"] = ClocksJson(m.clocks);
}
void Put(json& j, const CancelledMsg& m) {
    if (m.hostStopped) j["reason"] = "stopped";
}
void Put(json& j, const ErrorMsg& m) {
    j["code"] = ErrorCodeName(m.code);
    j["message"] = m.message;
}

// --- Decoding: one reader per type name. ----------------------------------------------


Message ReadCreate(const json& j) {
    return CreateMsg{ReadString(j, "name", kMaxNameBytes), ReadOptionalString(j, "password", kMaxPasswordBytes),
                     ReadOptions(j)};
}
Message ReadJoin(const json& j) {
    return JoinMsg{ReadString(j, "name", kMaxNameBytes), ReadOptionalString(j, "password", kMaxPasswordBytes)};
}
Message ReadResume(const json& j) { return ResumeMsg{ReadString(j, "token", kMaxTokenBytes)}; }
Message ReadMove(const json& j) {
    return MoveMsg{ReadSmallInt(j, "game", 1, kMaxGames), ReadSmallInt(j, "n", 1, kMaxMoveNumber), ReadCell(j, "x"),
                   ReadCell(j, "o")};
}
Message ReadCreated(const json& j) {
    return CreatedMsg{ReadString(j, "name", kMaxNameBytes), ReadString(j, "token", kMaxTokenBytes), ReadOptions(j)};
}
Message ReadMatches(const json& j) {
    MatchesMsg m;
    for (const json& item : ReadArray(j, "matches", kMaxListedMatches)) {
        if (!item.is_object()) Refuse("a listed match must be an object");
        m.matches.push_back(
            MatchSummary{ReadString(item, "name", kMaxNameBytes), ReadBool(item, "locked"), ReadOptions(item)});
    }
    return m;
}
Message ReadState(const json& j) {
    StateMsg m;
    m.name = ReadString(j, "name", kMaxNameBytes);
    m.token = ReadString(j, "token", kMaxTokenBytes);
    m.options = ReadOptions(j);
    m.you = ReadSide(j, "you");
    m.opponent = ReadBool(j, "opponent");
    m.game = ReadSmallInt(j, "game", 1, kMaxGames);
    m.status = ReadStatus(j);
    m.toMove = ReadSide(j, "toMove");
    // Only the form of each move is checked here; whether the moves make a legal game is for
    // Match::Restore.
    for (const json& move : ReadArray(j, "moves", kMaxMoves)) m.moves.push_back(ReadMoveRecord(move));
    m.clocks = ReadClocks(j);
    m.yourWins = ReadSmallInt(j, "yourWins", 0, kMaxGames);
    m.opponentWins = ReadSmallInt(j, "opponentWins", 0, kMaxGames);
    const auto result = j.find("result");
    if (result != j.end() && !result->is_null()) m.result = ReadResult(*result);
    // Status over and a result come together or not at all, the same rule Match::Restore begins
    // with, so the sender has to set both.
    if ((m.status == GameStatus::Over) != m.result.has_value()) Refuse("a result comes with status over only");
    return m;
}
Message ReadMoved(const json& j) {
    return MovedMsg{ReadSmallInt(j, "game", 1, kMaxGames), ReadMoveRecord(ReadObject(j, "move")), ReadClocks(j)};
}
Message ReadOver(const json& j) {
    return OverMsg{ReadSmallInt(j, "game", 1, kMaxGames), ReadResult(ReadObject(j, "result")), ReadClocks(j)};
}
Message ReadError(const json& j) {
    const std::string name = ReadString(j, "code", 32);
    // An unknown name turns into Internal below, for which IsFatal is true; the sender's own
    // message text is kept.
    const auto code = ErrorCodeFromName(name);
    // An error code of a later version still reads as an error.
    return ErrorMsg{code.value_or(ErrorCode::Internal), ReadString(j, "message", 1024)};
}

using Reader = Message (*)(const json&);
// Both directions use these entries: TypeName takes the name by the variant's index, Decode
// searches by name and calls read. A new message needs its entry at the same place as its
// alternative, or it would go out under another's name; a missing last entry would have an empty
// name and a null reader.
struct TypeEntry {
    std::string_view name;
    Reader read;
};
// Indexed like Message's alternatives.
constexpr std::array<TypeEntry, std::variant_size_v<Message>> kTypes{{
    {"create", ReadCreate},
    {"list", [](const json&) -> Message { return ListMsg{}; }},
    {"join", ReadJoin},
    {"resume", ReadResume},
    {"cancel", [](const json&) -> Message { return CancelMsg{}; }},
    {"ready", [](const json&) -> Message { return ReadyMsg{}; }},
    {"move", ReadMove},
    {"newgame", [](const json&) -> Message { return NewGameMsg{}; }},
    {"resign", [](const json&) -> Message { return ResignMsg{}; }},
    {"created", ReadCreated},
    {"matches", ReadMatches},
    {"state", ReadState},
    {"opponent", [](const json& j) -> Message {
         const bool present = ReadBool(j, "present");
         // kept is looked at only when the opponent is away; beside present true it is ignored,
         // whatever it holds.
         return OpponentMsg{present, !present && j.contains("kept") ? ReadSmallInt(j, "kept", 0, 86400) : 0};
     }},
    {"moved", ReadMoved},
    {"newgame-asked", [](const json&) -> Message { return NewGameAskedMsg{}; }},
    {"over", ReadOver},
    // A reason this reader does not know is a player's.
    {"cancelled", [](const json& j) -> Message { return CancelledMsg{ReadOptionalString(j, "reason", 64) == "stopped"}; }},
    {"error", ReadError},
}};

}  // namespace

std::string_view SideName(Side side) { return side == Side::X ? "x" : "o"; }

std::string_view ErrorCodeName(ErrorCode code) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == code) return e.name;
    return "internal";
}

std::string_view ErrorText(ErrorCode code) {
    for (const ErrorEntry& e : kErrors)
        if (e.code == code) return e.text;
    return "the host failed";
}

std::optional<ErrorCode> ErrorCodeFromName(std::string_view name) {
    for (const ErrorEntry& e : kErrors)
        if (e.name == name) return e.code;
    return std::nullopt;
}

bool IsFatal(ErrorCode code) {
    // Codes listed here leave the connection open, since the peer can carry on or ask again.
    // Everything else closes it through closeAfter in MatchRoom::Refuse, such as a move out of
    // turn, and a code added later does so too unless it is listed.
    switch (code) {
        case ErrorCode::NoSuchMatch:
        case ErrorCode::WrongPassword:
        case ErrorCode::MatchFull:
        case ErrorCode::NameTaken:
        case ErrorCode::Unsupported:
        case ErrorCode::NotExpected:
        case ErrorCode::GameNotRunning:  // a move racing the end of a game is no fault
        case ErrorCode::Unavailable:     // the server's fault, not the peer's: it may try again
            return false;
        default:
            return true;
    }
}

namespace {

// The next code point of UTF-8 text at `at`, moving `at` past it; nothing when malformed.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The leading bits of the first byte give the length: 0xxxxxxx is 1, 110 is 2, 1110 is 3,
    // 11110 is 4. A continuation byte (10xxxxxx) or any other pattern gives 0 and counts as
    // malformed.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) return std::nullopt;
    // The shift leaves the payload bits of the first byte: 0x1f for length 2, 0x0f for 3, 0x07 for
    // 4. The bytes c3 a9 give 3, then 3 << 6 | 0x29 = 0xe9.
    char32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xc0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3f);
    }
    // The smallest code point that needs each length. c0 af would decode to 0x2f, below the 0x80
    // of length 2, so the same character cannot arrive in a longer spelling; surrogates and values
    // past 0x10ffff are refused as well.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return std::nullopt;
    at += static_cast<std::size_t>(length);
    return code;
}

// Characters nobody can see, or that change the order of their neighbours: with them two names
// could look the same on the screen and still differ. An ordinary space (0x20) is not among them.
bool HidesOrReorders(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) ||              // C0 and C1 controls, DEL
           (c >= 0x200b && c <= 0x200f) ||                       // zero-width space, joiners, marks
           (c >= 0x202a && c <= 0x202e) ||                       // embeddings and overrides
           (c >= 0x2060 && c <= 0x2069) ||                       // word joiner, invisibles, isolates
           c == 0x061c || c == 0x00ad || c == 0xfeff ||          // Arabic mark, soft hyphen, BOM
           c == 0x2028 || c == 0x2029 || (c >= 0xfff9 && c <= 0xfffb);   // separators, annotations
}

}  // namespace

// Length is not judged here; the readers cap it with kMaxNameBytes. Malformed UTF-8 makes a name
// not plain, which matters because dump() in Encode throws on it.
bool IsPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t at = 0; at < name.size();) {
        const auto code = NextCodePoint(name, at);
        if (!code || HidesOrReorders(*code)) return false;
    }
    return true;
}

bool IsValidBoardSize(int size) { return size == 15 || size == 25; }

bool IsValidMatchTime(int seconds) {
    for (int allowed : {0, 300, 1500, 2700, 5400, 7200})
        if (seconds == allowed) return true;
    return false;
}

std::int64_t Clocks::Left(Side side) const {
    const std::int64_t left = limitMs - Used(side);
    // A flag noticed late can leave more used than the limit, so the difference is held at 0.
    return left > 0 ? left : 0;
}

std::string_view EndReasonName(EndReason reason) {
    switch (reason) {
        case EndReason::Line: return "line";
        case EndReason::Time: return "time";
        case EndReason::Resign: return "resign";
        case EndReason::Abandon: return "abandon";
        case EndReason::Draw: return "draw";
        case EndReason::Unknown: return "unknown";
    }
    return "line";
}

std::optional<EndReason> EndReasonFromName(std::string_view name) {
    // Unknown is left out, so the text unknown is no name here and ReadEndReason arrives at
    // Unknown by its fallback, as for any unfamiliar reason.
    for (EndReason reason : {EndReason::Line, EndReason::Time, EndReason::Resign, EndReason::Abandon, EndReason::Draw})
        if (name == EndReasonName(reason)) return reason;
    return std::nullopt;
}

std::string_view GameStatusName(GameStatus status) {
    switch (status) {
        case GameStatus::Waiting: return "waiting";
        case GameStatus::Playing: return "playing";
        case GameStatus::Over: return "over";
    }
    return "waiting";
}

std::string_view TypeName(const Message& message) { return kTypes[message.index()].name; }

namespace {

// --- The messages of every move, written and read without a JSON tree. -------------------
// A host writes `moved` many thousand times a second and reads as many `move`s. Their texts
// are the general encoder's own, byte for byte (its keys sorted, no spaces); a `move` in any
// other spelling (spaces, another order of keys, a number out of range, a fault) goes to the
// general reader, which decides and explains. Either way the result is the same.

std::string EncodeMoved(const MovedMsg& m) {
    std::string text;
    text.reserve(192);
    auto out = std::back_inserter(text);
    const Clocks& c = m.clocks;
    // The doubled braces are fmt's way to write one. Keys stand in the sorted order of the general
    // encoder, with xLeft and oLeft present only under a limit, as in ClocksJson; a field added to
    // Put for MovedMsg, ClocksJson or MoveRecordJson must be added here at its sorted place.
    if (c.limitMs > 0)
        fmt::format_to(out, R"({{"clocks":{{"limit":{},"oLeft":{},"oUsed":{},"xLeft":{},"xUsed":{}}},)", c.limitMs,
                       c.Left(Side::O), c.oUsedMs, c.Left(Side::X), c.xUsedMs);
    else
        fmt::format_to(out, R"({{"clocks":{{"limit":{},"oUsed":{},"xUsed":{}}},)", c.limitMs, c.oUsedMs, c.xUsedMs);
    fmt::format_to(out, R"("game":{},"move":{{"by":"{}","n":{},"o":[{},{}],"x":[{},{}]}},"type":"moved","v":{}}})", m.game,
                   SideName(m.move.by), m.move.n, m.move.o.row, m.move.o.col, m.move.x.row, m.move.x.col, kProtocolVersion);
    return text;
}

// Reads a text from the front: literal parts, and whole numbers as JSON writes them.
struct Scanner {
    std::string_view rest;

    bool Literal(std::string_view part) {
        if (rest.substr(0, part.size()) != part) return false;
        rest.remove_prefix(part.size());
        return true;
    }
    // A JSON integer in [low, high]: an optional minus, digits without a leading zero, and
    // no fraction or exponent after them. "-0" and anything longer than 7 digits are left to
    // the general reader.
    bool Integer(int low, int high, int& value) {
        std::size_t at = rest.starts_with('-') ? 1 : 0;
        const std::size_t first = at;
        while (at < rest.size() && at - first < 8 && rest[at] >= '0' && rest[at] <= '9') ++at;
        // The loop stops after eight digits, enough to see that a number is too long. With seven
        // at most the value is below 10000000 and fits an int, so from_chars needs no check of its
        // result.
        const std::size_t digits = at - first;
        // 0 alone passes; 07 fails for its second digit and -0 because first is 1.
        if (digits == 0 || digits > 7 || (rest[first] == '0' && (digits > 1 || first == 1))) return false;
        // 12.5 or 1e3 would otherwise be read as 12 or 1 with the rest left over.
        if (at < rest.size() && (rest[at] == '.' || rest[at] == 'e' || rest[at] == 'E')) return false;
        int number = 0;
        std::from_chars(rest.data() + first, rest.data() + at, number);
        if (first == 1) number = -number;
        if (number < low || number > high) return false;
        value = number;
        rest.remove_prefix(at);
        return true;
    }
};

// A move exactly as Encode writes it, or nothing.
std::optional<MoveMsg> ReadOwnMove(std::string_view text) {
    Scanner s{text};
    MoveMsg m;
    const auto cell = [&s](Cell& c) {
        return s.Integer(-kCellRange, kCellRange, c.row) && s.Literal(",") && s.Integer(-kCellRange, kCellRange, c.col);
    };
    // The literals spell out the sorted key order, o before x, as in
    // {"game":1,"n":3,"o":[7,8],"type":"move","v":1,"x":[7,7]}. The version is written as 1, so a
    // change of kProtocolVersion has to be made here too. The last test refuses trailing text.
    if (s.Literal(R"({"game":)") && s.Integer(1, kMaxGames, m.game) && s.Literal(R"(,"n":)") &&
        s.Integer(1, kMaxMoveNumber, m.n) && s.Literal(R"(,"o":[)") && cell(m.o) && s.Literal(R"(],"type":"move","v":1,"x":[)") &&
        cell(m.x) && s.Literal("]}") && s.rest.empty())
        return m;
    return std::nullopt;
}

}  // namespace

std::string Encode(const Message& message) {
    // MovedMsg does not reach its Put overload from here, but std::visit needs one for every
    // alternative to compile.
    if (const auto* moved = std::get_if<MovedMsg>(&message)) return EncodeMoved(*moved);
    json j = {{"v", kProtocolVersion}, {"type", TypeName(message)}};
    std::visit([&j](const auto& m) { Put(j, m); }, message);
    // dump() writes the keys sorted and without spaces, the form ReadOwnMove expects, and throws
    // when a string is not valid UTF-8.
    return j.dump();
}

// False does not prove that the texts differ: only MovedMsg and OverMsg are compared, which hold
// nothing that belongs to one seat. A StateMsg carries the seat's own token and side.
bool SameForBoth(const Message& a, const Message& b) {
    if (const auto* moved = std::get_if<MovedMsg>(&a)) return std::holds_alternative<MovedMsg>(b) && *moved == std::get<MovedMsg>(b);
    if (const auto* over = std::get_if<OverMsg>(&a)) return std::holds_alternative<OverMsg>(b) && *over == std::get<OverMsg>(b);
    return false;
}

Decoded Decode(std::string_view text) {
    // This can come before the size check: the literals and digit limits keep a text it accepts
    // under 100 bytes. An empty answer means only that the general reader decides.
    if (auto move = ReadOwnMove(text)) return Message(*move);
    if (text.size() > kMaxMessageBytes)
        return DecodeError{ErrorCode::TooLarge, fmt::format("a message may hold at most {} bytes", kMaxMessageBytes)};
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return DecodeError{ErrorCode::BadMessage, "the message is not JSON"};
    if (!j.is_object()) return DecodeError{ErrorCode::BadMessage, "the message is not a JSON object"};
    try {
        const auto version = j.find("v");
        // Checked before the type, so that a peer of another version hears that rather than
        // unknown-type. A version written as 1.0 is not an integer and is refused too.
        if (version == j.end() || !version->is_number_integer() || version->get<std::int64_t>() != kProtocolVersion)
            return DecodeError{ErrorCode::BadVersion, fmt::format("this side speaks version {}", kProtocolVersion)};
        const std::string type = ReadString(j, "type", 32);
        // Fields no reader asks for are ignored, so an extra field does not make a message fail.
        for (const TypeEntry& entry : kTypes)
            if (entry.name == type) return entry.read(j);
        return DecodeError{ErrorCode::UnknownType, fmt::format("no message is called '{}'", type)};
    } catch (const Refusal& refusal) {
        return DecodeError{refusal.code, refusal.detail};
    } catch (const json::exception& e) {
        // Errors of the JSON library itself end as BadMessage too, so they do not leave Decode as
        // exceptions.
        return DecodeError{ErrorCode::BadMessage, e.what()};
    }
}

}  // namespace qel::net
