#include "server/RedisMatchStore.h"

#include "net/MatchRoom.h"
#include "server/RedisLease.h"
#include "server/RedisSubscriber.h"
#include "server/StoredForm.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>


namespace qel::server {

using nlohmann::json;

namespace {

constexpr const char* kOpenKey = "qel:{lobby}:open";
constexpr const char* kSummaryKey = "qel:{lobby}:summary";
constexpr const char* kMatchesKey = "qel:matches";
constexpr const char* kTokenPrefix = "qel:token:";
constexpr const char* kEndedPrefix = "qel:ended:";

// "Az" becomes "417a". As only hex digits remain, no name can bring in a brace that ends the hash
// tag early or a colon that looks like a suffix such as ":moves".
std::string Hex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    // Unsigned, so that bytes above 127 shift to an index from 8 to 15 and not to a negative one.
    for (const unsigned char c : text) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 15]);
    }
    return hex;
}

std::string MovesKey(std::string_view name) { return RedisMatchStore::MatchKey(name) + ":moves"; }
std::string ClockKey(std::string_view name) { return RedisMatchStore::MatchKey(name) + ":clock"; }
std::string RelayChannel(std::string_view name) { return RedisMatchStore::MatchKey(name) + ":relay"; }
std::string TokenKey(std::string_view token) { return kTokenPrefix + std::string(token); }


// Tokens, game, clocks and result are left out because they are hash fields of their own, which
// the scripts can read and set without parsing JSON.
std::string BodyText(const MatchRecord& r) {
    return json::array({r.name, r.passwordHash, OptionsJson(r.options), r.createdMs, r.creatorWins, r.joinerWins})
        .dump();
}

// The lobby learns only whether a password is set; the hash stays in the record. ListOpen expects
// exactly these two elements.
std::string SummaryText(const MatchRecord& r) {
    return json::array({!r.passwordHash.empty(), OptionsJson(r.options)}).dump();
}

// Missing, nil and non-string fields all read as empty. For body, game and clocks the JSON parser
// then throws, so the record is refused; for the tokens and the result, empty is a normal value.
const std::string& Field(const RedisReply& fields, std::size_t index) {
    static const std::string kEmpty;
    return index < fields.elements.size() && fields.elements[index].kind == RedisReply::Kind::String
               ? fields.elements[index].text
               : kEmpty;
}

// HMGET of kRecordFields, then LRANGE of the moves.
const RedisConnection::Arguments kRecordFields{"body", "creator", "joiner", "game", "clocks", "result"};

// The indexes follow the order of kRecordFields, so the two must change together.
MatchRecord ReadRecord(const RedisReply& fields, const RedisReply& moves) {
    const auto body = json::parse(Field(fields, 0));
    MatchRecord r;
    r.name = body.at(0).get<std::string>();
    r.passwordHash = body.at(1).get<std::string>();
    r.options = ReadOptions(body.at(2));
    r.createdMs = body.at(3).get<std::int64_t>();
    r.creatorWins = body.at(4).get<int>();
    r.joinerWins = body.at(5).get<int>();
    r.creatorToken = Field(fields, 1);
    r.joinerToken = Field(fields, 2);
    // The JSON parser rejects an empty text and trailing characters, so a damaged number throws
    // instead of being read in part.
    r.game = json::parse(Field(fields, 3)).get<int>();
    r.clocks = ReadClocks(Field(fields, 4));
    r.result = ReadResult(Field(fields, 5));
    for (const auto& move : moves.elements) r.moves.push_back(ReadMove(move.text));
    return r;
}

// --- The scripts: each touches the keys of one match only ---------------------------------

// Every script below keeps the lobby and the token keys in step with the record in the
// same atomic step: a failure can never leave a match without its lobby entry or a token
// that finds nothing.

// The lobby's part of a record, after it changed. ARGV[base]: name, created, summary;
// ARGV[3] is the joiner's token: listed while it is empty.
const std::string kLobbyLua = R"lua(
local function lobby(open, summary, base)
  if ARGV[3] == '' then
    redis.call('ZADD', open, ARGV[base + 1], ARGV[base])
    redis.call('HSET', summary, ARGV[base], ARGV[base + 2])
  else
    redis.call('ZREM', open, ARGV[base])
    redis.call('HDEL', summary, ARGV[base])
  end
end
)lua";

// KEYS: match, open, summary, matches. ARGV: body, creator, joiner, game, clocks, result, name,
// created, summary, token prefix. 1 created, 0 name taken.
const RedisScript kCreate(kLobbyLua + R"lua(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'body', ARGV[1], 'creator', ARGV[2], 'joiner', ARGV[3], 'game', ARGV[4],
           'clocks', ARGV[5], 'result', ARGV[6])
lobby(KEYS[2], KEYS[3], 7)
redis.call('SADD', KEYS[4], ARGV[7])
for _, token in ipairs({ARGV[2], ARGV[3]}) do
  if token ~= '' then redis.call('SET', ARGV[10] .. token, ARGV[7]) end
end
return 1
)lua");

// KEYS: match, open, summary, joiner's token. ARGV: joiner's token, name. 1 seated, 0 full, -1 no match.
const RedisScript kJoin(R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
if redis.call('HGET', KEYS[1], 'joiner') ~= '' then return 0 end
redis.call('HSET', KEYS[1], 'joiner', ARGV[1])
redis.call('ZREM', KEYS[2], ARGV[2])
redis.call('HDEL', KEYS[3], ARGV[2])
redis.call('SET', KEYS[4], ARGV[2])
return 1
)lua");

// KEYS: match, moves, clock, open, summary, matches. ARGV: name, token prefix. 1 removed, 0 none.
const RedisScript kRemove(R"lua(
local tokens = redis.call('HMGET', KEYS[1], 'creator', 'joiner')
if not tokens[1] then return 0 end
redis.call('DEL', KEYS[1], KEYS[2], KEYS[3])
redis.call('ZREM', KEYS[4], ARGV[1])
redis.call('HDEL', KEYS[5], ARGV[1])
redis.call('SREM', KEYS[6], ARGV[1])
for _, token in ipairs(tokens) do
  if token and token ~= '' then redis.call('DEL', ARGV[2] .. token) end
end
return 1
)lua");

// KEYS: match, moves, open, summary. ARGV: body, creator, joiner, game, clocks, result, name,
// created, summary, token prefix, moves... 1 saved, 0 the stored match has gone past the
// record, -1 none. Tokens the record no longer has stop finding the match.
const RedisScript kSave(kLobbyLua + R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local stored = redis.call('HMGET', KEYS[1], 'game', 'result', 'creator', 'joiner')
local game, newGame = tonumber(stored[1]), tonumber(ARGV[4])
local count, newCount = redis.call('LLEN', KEYS[2]), #ARGV - 10
local gonePast
if newGame == game + 1 then gonePast = stored[2] == ''
elseif newGame ~= game then gonePast = true
else gonePast = count > newCount or (stored[2] ~= '' and ARGV[6] == '') end
if gonePast then return 0 end
redis.call('HSET', KEYS[1], 'body', ARGV[1], 'creator', ARGV[2], 'joiner', ARGV[3], 'game', ARGV[4],
           'clocks', ARGV[5], 'result', ARGV[6])
redis.call('DEL', KEYS[2])
if newCount > 0 then redis.call('RPUSH', KEYS[2], unpack(ARGV, 11)) end
lobby(KEYS[3], KEYS[4], 7)
for _, old in ipairs({stored[3], stored[4]}) do
  if old and old ~= '' and old ~= ARGV[2] and old ~= ARGV[3] then redis.call('DEL', ARGV[10] .. old) end
end
for _, token in ipairs({ARGV[2], ARGV[3]}) do
  if token ~= '' then redis.call('SET', ARGV[10] .. token, ARGV[7]) end
end
return 1
)lua");

// KEYS: match, moves. ARGV: game, move number, move, clocks. 1 applied, 0 stale, -2 over, -1 none.
const RedisScript kApplyMove(R"lua(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local stored = redis.call('HMGET', KEYS[1], 'game', 'result')
if tonumber(stored[1]) ~= tonumber(ARGV[1]) or redis.call('LLEN', KEYS[2]) + 1 ~= tonumber(ARGV[2]) then return 0 end
if stored[2] ~= '' then return -2 end
redis.call('RPUSH', KEYS[2], ARGV[3])
redis.call('HSET', KEYS[1], 'clocks', ARGV[4])
return 1
)lua");

// KEYS: open, summary. ARGV: limit. name, summary, name, summary, ... oldest first.
const RedisScript kListOpen(R"lua(
local names = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1)
if #names == 0 then return {} end
local summaries = redis.call('HMGET', KEYS[2], unpack(names))
local out = {}
for i, name in ipairs(names) do
  out[#out + 1] = name
  out[#out + 1] = summaries[i] or ''
end
return out
)lua");

// Pipeline returns errors as plain values, so a refused write would go unnoticed without this
// check. The other commands of the batch have run all the same.
void ThrowOnErrors(const std::vector<RedisReply>& replies) {
    for (const auto& reply : replies)
        if (reply.kind == RedisReply::Kind::Error) throw RedisError(RedisError::Kind::Reply, "redis: " + reply.text);
}

// What the scripts that write a whole record take after its keys.
RedisConnection::Arguments RecordArguments(const MatchRecord& r) {
    return {BodyText(r),   r.creatorToken, r.joinerToken, std::to_string(r.game), ClocksText(r.clocks), ResultText(r.result),
            r.name,        std::to_string(r.createdMs), SummaryText(r), kTokenPrefix};
}

RedisConnection::Arguments SaveKeys(const MatchRecord& record) {
    return {RedisMatchStore::MatchKey(record.name), MovesKey(record.name), kOpenKey, kSummaryKey};
}

RedisConnection::Arguments SaveArguments(const MatchRecord& record) {
    RedisConnection::Arguments arguments = RecordArguments(record);
    for (const auto& move : record.moves) arguments.push_back(MoveText(move));
    return arguments;
}

StoreResult SavedResult(const RedisReply& saved) {
    switch (saved.integer) {
        case 1: return StoreResult::Ok;
        case 0: return StoreResult::StaleMove;
        default: return StoreResult::NoSuchMatch;
    }
}

RedisConnection::Arguments MoveArguments(int game, const net::MoveRecord& move, const net::Clocks& clocks) {
    return {std::to_string(game), std::to_string(move.n), MoveText(move), ClocksText(clocks)};
}

StoreResult MoveResult(const RedisReply& applied) {
    switch (applied.integer) {
        case 1: return StoreResult::Ok;
        case 0: return StoreResult::StaleMove;
        case -2: return StoreResult::GameOver;
        default: return StoreResult::NoSuchMatch;
    }
}

}  // namespace

// --- The pool --------------------------------------------------------------------------

class RedisMatchStore::Borrowed {
public:
    Borrowed(RedisMatchStore& store, std::unique_ptr<RedisConnection> connection)
        : store_(store), connection_(std::move(connection)) {}
    // Returns the connection on every way out, also when a step throws. One whose link broke goes
    // back as well: it has dropped the link and connects again on its next command.
    ~Borrowed() { store_.Give(std::move(connection_)); }
    // With copying deleted and no move declared, Borrow has to return a fresh temporary, which is
    // built in place; returning a named object would not compile.
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    RedisConnection* operator->() { return connection_.get(); }
    RedisConnection& operator*() { return *connection_; }

private:
    RedisMatchStore& store_;
    std::unique_ptr<RedisConnection> connection_;
};

// instance_ is both the owner written into the clock leases and the sender put before relayed
// texts, so two servers must not have the same one.
RedisMatchStore::RedisMatchStore(Options options) : options_(std::move(options)), instance_(net::MakeToken()) {
    // Started in the body, once the members are initialised, because the new thread uses the
    // options, the mutex and instance_ at once.
    renewer_ = std::thread([this] { RenewClocks(); });
}

RedisMatchStore::~RedisMatchStore() {
    {
        std::lock_guard lock(batchMutex_);
        batchStop_ = true;
    }
    batchReady_.notify_all();
    if (batcher_.joinable()) batcher_.join();
    {
        std::lock_guard lock(clockMutex_);
        stopping_ = true;
    }
    clockStop_.notify_all();
    renewer_.join();
    subscriber_.reset();
    std::vector<std::string> held(heldClocks_.begin(), heldClocks_.end());
    for (const auto& name : held) ReleaseClock(name);
}

// The lock covers bookkeeping only, as a new RedisConnection does not connect until its first
// command. The pool has no upper limit: it grows with the number of borrowers at one time, and its
// connections are kept for reuse.
RedisMatchStore::Borrowed RedisMatchStore::Borrow() {
    std::lock_guard lock(poolMutex_);
    if (idle_.empty()) {
        auto connection = std::make_unique<RedisConnection>(options_.address, options_.timeout);
        all_.push_back(connection.get());
        return Borrowed(*this, std::move(connection));
    }
    auto connection = std::move(idle_.back());
    idle_.pop_back();
    return Borrowed(*this, std::move(connection));
}

void RedisMatchStore::Give(std::unique_ptr<RedisConnection> connection) {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
}

std::uint64_t RedisMatchStore::commandsSent() {
    std::lock_guard lock(poolMutex_);
    std::uint64_t sum = 0;
    for (const auto* connection : all_) sum += connection->commandsSent();
    return sum;
}

namespace {

// Redis is out, not merely refusing one command: its link broke, or it is still loading its
// data after a start, or a script runs too long.
bool IsOutage(const RedisError& error) {
    if (error.kind() == RedisError::Kind::Connection) return true;
    const std::string_view text = error.what();
    for (const std::string_view busy : {"LOADING", "BUSY", "MASTERDOWN", "TRYAGAIN", "CLUSTERDOWN"})
        if (text.find(busy) != std::string_view::npos) return true;
    return false;
}

}  // namespace

// An outage is said once and starts the watch; any other failure is said as it comes.
void RedisMatchStore::Report(const char* what, const RedisError& error) {
    if (IsOutage(error)) Lost(fmt::format("{}: {}", what, error.what()));
    else Say(fmt::format("{}: {}", what, error.what()));
}

template <class Result, class Step>
Result RedisMatchStore::Guarded(const char* what, Result fallback, Step step) {
    if (out_) return fallback;
    try {
        auto redis = Borrow();
        return step(*redis);
    } catch (const RedisError& error) {
        Report(what, error);
    } catch (const std::exception& error) {  // a damaged record: never half a match
        Say(fmt::format("{}: damaged record: {}", what, error.what()));
    }
    return fallback;
}

template <class Step>
auto RedisMatchStore::Read(const char* what, Step step) {
    if (out_) throw StoreUnavailable("Redis cannot be reached");
    try {
        auto redis = Borrow();
        return step(*redis);
    } catch (const RedisError& error) {
        Report(what, error);
        throw StoreUnavailable(error.what());
    }
}

bool RedisMatchStore::Reachable() { return !out_; }

// Said once per outage, and the watch is woken to look for Redis more often.
void RedisMatchStore::Lost(const std::string& why) {
    {
        std::lock_guard lock(clockMutex_);
        if (out_.exchange(true)) return;
        outSince_ = std::chrono::steady_clock::now();
    }
    Say(fmt::format("Redis cannot be reached ({}); every request that needs it is answered 'unavailable' until it is back", why));
    clockStop_.notify_all();
}

void RedisMatchStore::Reached() {
    std::chrono::steady_clock::duration out{};
    {
        std::lock_guard lock(clockMutex_);
        if (!out_.exchange(false)) return;
        out = std::chrono::steady_clock::now() - outSince_;
    }
    Say(fmt::format("Redis answers again, after {:.1f} s out", std::chrono::duration<double>(out).count()));
}

// Does without Guarded because the caller wants the error text itself; an empty optional means
// that Redis answered.
std::optional<std::string> RedisMatchStore::Reach() {
    try {
        Borrow()->Command({"PING"});
        return std::nullopt;
    } catch (const RedisError& error) {
        return error.what();
    }
}

// The name "ab" gives "qel:match:{6162}", with the hex part as the hash tag.
std::string RedisMatchStore::MatchKey(std::string_view name) { return "qel:match:{" + Hex(name) + "}"; }

// --- The store -------------------------------------------------------------------------

StoreResult RedisMatchStore::Create(const MatchRecord& record) {
    return Guarded("create", StoreResult::Unavailable, [&](RedisConnection& redis) {
        const auto created = redis.Run(kCreate, {MatchKey(record.name), kOpenKey, kSummaryKey, kMatchesKey}, RecordArguments(record));
        return created.integer == 1 ? StoreResult::Ok : StoreResult::NameTaken;
    });
}

std::vector<net::MatchSummary> RedisMatchStore::ListOpen(std::size_t limit) {
    return Read("list", [&](RedisConnection& redis) {
        std::vector<net::MatchSummary> list;
        if (limit == 0) return list;
        const auto reply = redis.Run(kListOpen, {kOpenKey, kSummaryKey}, {std::to_string(limit)});
        for (std::size_t i = 0; i + 1 < reply.elements.size(); i += 2) {
            const auto summary = json::parse(reply.elements[i + 1].text, nullptr, false);
            try {
                list.push_back({reply.elements[i].text, summary.at(0).get<bool>(), ReadOptions(summary.at(1))});
            } catch (const std::exception&) {  // a damaged entry is not offered
            }
        }
        return list;
    });
}

std::optional<MatchRecord> RedisMatchStore::Load(std::string_view name) {
    return Read("load", [&](RedisConnection& redis) -> std::optional<MatchRecord> {
        RedisConnection::Arguments hmget{"HMGET", MatchKey(name)};
        hmget.insert(hmget.end(), kRecordFields.begin(), kRecordFields.end());
        const auto replies = redis.Pipeline({hmget, {"LRANGE", MovesKey(name), "0", "-1"}});
        ThrowOnErrors(replies);
        if (replies[0].elements.empty() || replies[0].elements[0].IsNil()) return std::nullopt;
        try {
            return ReadRecord(replies[0], replies[1]);
        } catch (const std::exception& error) {  // never half a match
            Say(fmt::format("load of \"{}\": damaged record: {}", name, error.what()));
            return std::nullopt;
        }
    });
}

std::optional<MatchRecord> RedisMatchStore::LoadByToken(std::string_view token) {
    if (token.empty()) return std::nullopt;
    const auto name = Read("token", [&](RedisConnection& redis) {
        const auto reply = redis.Command({"GET", TokenKey(token)});
        return reply.IsNil() ? std::optional<std::string>{} : std::optional<std::string>{reply.text};
    });
    if (!name) return std::nullopt;
    auto record = Load(*name);
    // A token left behind by a match that is gone, or one that was replaced, finds nothing.
    if (!record || (record->creatorToken != token && record->joinerToken != token)) return std::nullopt;
    return record;
}

// Redis forgets the key by itself once its time is over.
StoreResult RedisMatchStore::KeepEnded(std::string_view token, std::string_view state, std::chrono::milliseconds keep) {
    if (token.empty()) return StoreResult::NoSuchMatch;
    return Guarded("keep ended", StoreResult::Unavailable, [&](RedisConnection& redis) {
        redis.Command({"SET", kEndedPrefix + std::string(token), std::string(state), "PX",
                       std::to_string(std::max<std::int64_t>(1, keep.count()))});
        return StoreResult::Ok;
    });
}

std::optional<std::string> RedisMatchStore::LoadEnded(std::string_view token) {
    if (token.empty()) return std::nullopt;
    return Read("ended", [&](RedisConnection& redis) {
        const auto reply = redis.Command({"GET", kEndedPrefix + std::string(token)});
        return reply.IsNil() ? std::optional<std::string>{} : std::optional<std::string>{reply.text};
    });
}

StoreResult RedisMatchStore::Join(std::string_view name, std::string_view joinerToken) {
    return Guarded("join", StoreResult::Unavailable, [&](RedisConnection& redis) {
        const std::string match(name);
        const auto seated = redis.Run(kJoin, {MatchKey(name), kOpenKey, kSummaryKey, TokenKey(joinerToken)},
                                      {std::string(joinerToken), match});
        if (seated.integer == -1) return StoreResult::NoSuchMatch;
        if (seated.integer == 0) return StoreResult::MatchFull;
        return StoreResult::Ok;
    });
}

StoreResult RedisMatchStore::Remove(std::string_view name) {
    return Guarded("remove", StoreResult::Unavailable, [&](RedisConnection& redis) {
        const auto removed = redis.Run(kRemove, {MatchKey(name), MovesKey(name), ClockKey(name), kOpenKey, kSummaryKey, kMatchesKey},
                                       {std::string(name), kTokenPrefix});
        return removed.integer == 1 ? StoreResult::Ok : StoreResult::NoSuchMatch;
    });
}

StoreResult RedisMatchStore::Save(const MatchRecord& record) {
    return Guarded("save", StoreResult::Unavailable, [&](RedisConnection& redis) {
        return SavedResult(redis.Run(kSave, SaveKeys(record), SaveArguments(record)));
    });
}

StoreResult RedisMatchStore::ApplyMove(std::string_view name, int game, const net::MoveRecord& move,
                                       const net::Clocks& clocks) {
    return Guarded("move", StoreResult::Unavailable, [&](RedisConnection& redis) {
        return MoveResult(redis.Run(kApplyMove, {MatchKey(name), MovesKey(name)}, MoveArguments(game, move, clocks)));
    });
}

// --- Answered later -------------------------------------------------------------------

void RedisMatchStore::AnswerLater(std::function<void()> wake) {
    std::lock_guard lock(batchMutex_);
    if (batcher_.joinable()) return;
    wake_ = std::move(wake);
    batcher_ = std::thread([this] { SendBatches(); });
    answersLater_ = true;
}

bool RedisMatchStore::AnswersLater() { return answersLater_; }

// While Redis is out a call fails at once, as the blocking ones do.
void RedisMatchStore::Queue(Queued queued) {
    if (out_) return queued.answer(nullptr);
    std::lock_guard lock(batchMutex_);
    queued_.push_back(std::move(queued));
}

// One wake-up of the batch thread per pass of the loop, not per call: its calls go together.
void RedisMatchStore::Flush() {
    {
        std::lock_guard lock(batchMutex_);
        if (queued_.empty()) return;
        flushed_.insert(flushed_.end(), std::make_move_iterator(queued_.begin()), std::make_move_iterator(queued_.end()));
        queued_.clear();
    }
    batchReady_.notify_one();
}

void RedisMatchStore::SaveThen(const MatchRecord& record, Then then) {
    if (!AnswersLater()) return MatchStore::SaveThen(record, std::move(then));
    Queue({{&kSave, SaveKeys(record), SaveArguments(record)}, "save", [then = std::move(then)](const RedisReply* reply) {
               then(reply ? SavedResult(*reply) : StoreResult::Unavailable);
           }});
}

void RedisMatchStore::ApplyMoveThen(std::string_view name, int game, const net::MoveRecord& move, const net::Clocks& clocks,
                                    Then then) {
    if (!AnswersLater()) return MatchStore::ApplyMoveThen(name, game, move, clocks, std::move(then));
    Queue({{&kApplyMove, {MatchKey(name), MovesKey(name)}, MoveArguments(game, move, clocks)}, "move",
           [then = std::move(then)](const RedisReply* reply) { then(reply ? MoveResult(*reply) : StoreResult::Unavailable); }});
}

void RedisMatchStore::RelayThen(std::string_view name, std::string_view text, std::function<void(bool)> then) {
    if (!AnswersLater()) return MatchStore::RelayThen(name, text, std::move(then));
    std::string message;
    message.reserve(instance_.size() + 1 + text.size());
    message.append(instance_).append("\n").append(text);
    Queue({{nullptr, {}, {"PUBLISH", RelayChannel(name), std::move(message)}}, "relay",
           [then = std::move(then)](const RedisReply* reply) {
               if (then) then(reply && reply->integer > 0);   // nobody listening: lost as well
           }});
}

void RedisMatchStore::RunReplies() {
    decltype(answered_) answered;
    {
        std::lock_guard lock(batchMutex_);
        answered.swap(answered_);
    }
    for (auto& [answer, reply] : answered) answer(reply ? &*reply : nullptr);
}

// Everything handed over while a batch was on its way goes in the next one: under load one
// round trip carries the calls of many matches, and the loop never waits for any of them.
// A batch that fails (Redis went away, or did not answer within the time-out) fails every
// call in it; what Redis may still have run of it the loop finds when it loads the match again.
void RedisMatchStore::SendBatches() {
    RedisConnection redis(options_.address, options_.timeout);
    {
        std::lock_guard lock(poolMutex_);
        all_.push_back(&redis);
    }
    std::unique_lock lock(batchMutex_);
    for (;;) {
        batchReady_.wait(lock, [this] { return batchStop_ || !flushed_.empty(); });
        if (batchStop_) break;
        std::vector<Queued> batch;
        batch.swap(flushed_);
        lock.unlock();
        std::vector<std::optional<RedisReply>> replies(batch.size());
        if (!out_) {
            std::vector<RedisConnection::Call> calls;
            calls.reserve(batch.size());
            for (auto& queued : batch) calls.push_back(std::move(queued.call));
            try {
                std::vector<RedisReply> got = redis.RunBatch(calls);
                for (std::size_t i = 0; i < got.size(); ++i) {
                    if (got[i].kind == RedisReply::Kind::Error)
                        Report(batch[i].what, RedisError(RedisError::Kind::Reply, "redis: " + got[i].text));
                    else
                        replies[i] = std::move(got[i]);
                }
            } catch (const RedisError& error) {
                Report(batch.front().what, error);
            }
        }
        lock.lock();
        for (std::size_t i = 0; i < batch.size(); ++i) answered_.emplace_back(std::move(batch[i].answer), std::move(replies[i]));
        lock.unlock();
        wake_();
        lock.lock();
    }
    std::lock_guard pool(poolMutex_);
    std::erase(all_, &redis);
}

std::size_t RedisMatchStore::Count() {
    return Guarded("count", std::size_t{0}, [&](RedisConnection& redis) {
        // An error gives 0 as well, so a count of 0 does not prove that there are no matches.
        return static_cast<std::size_t>(redis.Command({"SCARD", kMatchesKey}).integer);
    });
}

// --- Several servers -------------------------------------------------------------------

bool RedisMatchStore::HoldClock(std::string_view name) {
    {
        std::lock_guard lock(clockMutex_);
        if (heldClocks_.contains(std::string(name))) return true;  // the renewer keeps it, or drops it when lost
        // Just after Redis was out, leases may have lapsed only because their holders could
        // not renew them: they get one lease's time to do so before anyone takes one over.
        if (redisWasOut_ || std::chrono::steady_clock::now() < takeNoneUntil_) return false;
    }
    // Redis is asked without the lock, as a slow answer would otherwise hold up the renewer and
    // other callers. Two threads of this process may both succeed for one match, because the lease
    // belongs to instance_ and the set holds a name once.
    const bool held = Guarded("clock", false, [&](RedisConnection& redis) {
        return RedisLease(redis, instance_, options_.clockLease).Hold(ClockKey(name));
    });
    std::lock_guard lock(clockMutex_);
    if (held)
        heldClocks_.insert(std::string(name));
    else
        heldClocks_.erase(std::string(name));
    return held;
}

void RedisMatchStore::ReleaseClock(std::string_view name) {
    {
        std::lock_guard lock(clockMutex_);
        // Forgotten here before Redis is told, so later renewal rounds leave the key out; a
        // renewal would take the free lease again. If Redis cannot be reached, the lease lapses by
        // its time to live.
        heldClocks_.erase(std::string(name));
    }
    Guarded("clock", false, [&](RedisConnection& redis) {
        return RedisLease(redis, instance_, options_.clockLease).Release(ClockKey(name));
    });
}

std::vector<std::string> RedisMatchStore::Unheld(std::size_t limit) {
    std::string cursor;
    {
        std::lock_guard lock(clockMutex_);
        cursor = sweepCursor_;
    }
    auto unheld = Guarded("sweep", std::vector<std::string>{}, [&](RedisConnection& redis) {
        // Each call reads one page and the next goes on from the saved cursor; SSCAN ends with
        // cursor 0, from which a new round begins. COUNT is only a hint, so a page may hold more
        // names than the limit, fewer or none.
        const auto page = redis.Command({"SSCAN", kMatchesKey, cursor, "COUNT", std::to_string(limit)});
        // Set only after SSCAN succeeded, so a failed call asks for the same page again. If the
        // probes fail after this, the cursor has moved on and these names wait for the next round.
        cursor = page.elements.at(0).text;
        std::vector<std::string> names;
        std::vector<RedisConnection::Arguments> probes;
        for (const auto& name : page.elements.at(1).elements) {
            names.push_back(name.text);
            probes.push_back({"EXISTS", ClockKey(name.text)});
        }
        const auto held = redis.Pipeline(probes);
        std::vector<std::string> nobodys;
        // A clock key exists while any server, this one included, holds the lease. An error reply
        // is not taken as unheld. The answer may be outdated at once, so HoldClock still has to
        // decide who gets the clock.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (held[i].kind == RedisReply::Kind::Integer && held[i].integer == 0) nobodys.push_back(names[i]);
        return nobodys;
    });
    std::lock_guard lock(clockMutex_);
    sweepCursor_ = cursor;
    return unheld;
}

// One round trip for all of them, however many matches a server passes on.
std::vector<std::string> RedisMatchStore::Unheld(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    return Guarded("clocks", std::vector<std::string>{}, [&](RedisConnection& redis) {
        std::vector<RedisConnection::Arguments> probes;
        probes.reserve(names.size());
        for (const auto& name : names) probes.push_back({"EXISTS", ClockKey(name)});
        const auto held = redis.Pipeline(probes);
        std::vector<std::string> free;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (held[i].kind == RedisReply::Kind::Integer && held[i].integer == 0) free.push_back(names[i]);
        return free;
    });
}

void RedisMatchStore::RenewClocks() {
    RedisConnection redis(options_.address, options_.timeout);
    RedisLease lease(redis, instance_, options_.clockLease);
    std::unique_lock lock(clockMutex_);
    // While Redis is out the watch looks for it five times a second, so service resumes soon after.
    const auto interval = [this] { return out_ ? std::min<std::chrono::milliseconds>(options_.clockLease / 3, std::chrono::milliseconds(200)) : options_.clockLease / 3; };
    while (!clockStop_.wait_for(lock, interval(), [this] { return stopping_; })) {
        std::vector<std::string> keys;
        for (const auto& name : heldClocks_) keys.push_back(ClockKey(name));
        lock.unlock();
        std::vector<std::string> lost;
        bool reached = true;
        try {
            if (keys.empty())
                redis.Command({"PING"});  // the renewer is also the store's watch on Redis
            else
                lost = lease.RenewAll(keys);
        } catch (const RedisError& error) {
            reached = false;
            Lost(fmt::format("clocks: {}", error.what()));
        }
        if (reached) Reached();
        lock.lock();
        if (reached && redisWasOut_) takeNoneUntil_ = std::chrono::steady_clock::now() + options_.clockLease;
        redisWasOut_ = !reached;
        // A clock lost meanwhile (this process stalled past its lease) is another's now.
        for (const auto& key : lost)
            for (auto it = heldClocks_.begin(); it != heldClocks_.end(); ++it)
                if (ClockKey(*it) == key) {
                    Say("lost the clock of a match to another server");
                    heldClocks_.erase(it);
                    break;
                }
    }
}

// Made on first need. The caller must hold relayMutex_, as Follow and Unfollow do, or two threads
// could each make a subscriber.
RedisSubscriber& RedisMatchStore::Subscriber() {
    if (!subscriber_)
        subscriber_ = std::make_unique<RedisSubscriber>(
            options_.address,
            RedisSubscriber::Handlers{[this](const std::string& channel, const std::string& message) { Heard(channel, message); },
                                      [this] { Resubscribed(); }});
    return *subscriber_;
}

void RedisMatchStore::OnRelay(RelayHandler handler) {
    std::lock_guard lock(relayMutex_);
    relayHandler_ = std::move(handler);
}

void RedisMatchStore::Follow(std::string_view name) {
    RedisSubscriber* subscriber = nullptr;
    {
        std::lock_guard lock(relayMutex_);
        followedByChannel_[RelayChannel(name)] = std::string(name);
        subscriber = &Subscriber();
        subscriber->Subscribe(RelayChannel(name));
    }
    // From here on the match's texts are heard (the subscriber's own thread cannot wait for itself).
    if (!subscriber->OnItsThread() && !subscriber->WaitSubscribed(RelayChannel(name), options_.timeout))
        Say("relay: Redis did not confirm a follow in time");
}

void RedisMatchStore::Unfollow(std::string_view name) {
    std::lock_guard lock(relayMutex_);
    // With the entry gone, Heard ignores texts that still arrive before the subscription ends.
    followedByChannel_.erase(RelayChannel(name));
    Subscriber().Unsubscribe(RelayChannel(name));
}

// A relayed text goes out as "SENDER\nTEXT", so the sender can leave its own aside.
bool RedisMatchStore::Relay(std::string_view name, std::string_view text) {
    return Guarded("relay", false, [&](RedisConnection& redis) {
        // Nobody listening (the home's link to Redis is not back yet) is a text lost as well.
        return redis.Command({"PUBLISH", RelayChannel(name), instance_ + "\n" + std::string(text)}).integer > 0;
    });
}

// Handlers run under the relay lock, so that once OnRelay has replaced one, the old one is
// never called again. (A handler must not wait for Follow or Unfollow.)
void RedisMatchStore::Heard(const std::string& channel, const std::string& message) {
    // Only the first newline separates, so the text may have more of its own: "abc\none\ntwo"
    // gives "one\ntwo" from sender abc. The sender part has to equal instance_ in full; a shared
    // beginning is not enough.
    const auto newline = message.find('\n');
    if (newline == std::string::npos || message.compare(0, newline, instance_) == 0) return;
    std::lock_guard lock(relayMutex_);
    // The match may have been unfollowed while this thread waited for the lock, so the channel can
    // be missing here.
    const auto followed = followedByChannel_.find(channel);
    if (relayHandler_ && followed != followedByChannel_.end()) relayHandler_(followed->second, message.substr(newline + 1));
}

// The link to Redis was lost and is back: anything relayed meanwhile is gone, so every
// followed match is told with an empty text to load its record again.
void RedisMatchStore::Resubscribed() {
    std::lock_guard lock(relayMutex_);
    if (!relayHandler_) return;
    // An empty text relayed by another server looks the same to the handler, so it means loading
    // the record again in that case too.
    for (const auto& [channel, name] : followedByChannel_) relayHandler_(name, "");
}

}  // namespace qel::server
