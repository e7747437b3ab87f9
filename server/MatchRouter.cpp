#include "server/MatchRouter.h"

#include "net/MatchRoom.h"

#include <fmt/format.h>

#include <charconv>

namespace qel::server {

namespace {

// Ids the server knows visitors by: far above any id the network hands out.
constexpr ConnectionId kFirstVisitorId = ConnectionId{1} << 62;
constexpr auto kLookOutEvery = std::chrono::milliseconds(500);
constexpr std::size_t kSweepPerLookOut = 100;  // matches looked at per look-out, across the set

}  // namespace

MatchRouter::MatchRouter(MatchStore& store, Outbox& network, ServerLimits limits, net::MatchClock clock, Log log)
    : store_(store), network_(network), clock_(clock), log_(log), process_(net::MakeToken()),
      nextVisitorId_(kFirstVisitorId), server_(store, *this, limits, std::move(clock), std::move(log)) {
    store_.HoldClock(LifeName(process_));
    // Heard from now on, on the store's thread: everything the handler reaches is made.
    store_.OnRelay([this](const std::string& name, const std::string& text) { Relayed(name, text); });
}

// Each process holds a clock of its own while it lives, so a home can tell that the process
// of its visitors died: that clock is free then.
std::string MatchRouter::LifeName(const std::string& process) { return "process " + process; }

bool MatchRouter::IsAlive(const std::string& process) {
    if (!store_.HoldClock(LifeName(process))) return true;
    store_.ReleaseClock(LifeName(process));
    return false;
}

// The relay is the one source that calls in on a thread of its own: it is stopped first.
// Once OnRelay returns no handler runs or will run, so nothing reaches the server as it goes.
MatchRouter::~MatchRouter() { store_.OnRelay(nullptr); }

bool MatchRouter::Holds(std::string_view name) {
    std::lock_guard lock(mutex_);
    return server_.Holds(name);
}

// --- This process's connections ---------------------------------------------------------

// The network loop and the relay's thread take turns. A relayed text never waits for the
// lock (its thread must stay free to confirm the follows the lock's holder may wait for): it
// is queued, and whoever holds the lock runs the queue before letting go.
template <class Work>
void MatchRouter::Serialized(Work work) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        work();
        RunRelayed();
    }
    RunRelayedIfFree();
}

void MatchRouter::RunRelayedIfFree() {
    for (;;) {
        {
            std::lock_guard queue(relayedMutex_);
            if (relayed_.empty()) return;
        }
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return;  // its holder runs the queue
        RunRelayed();
    }
}

// Under the lock. After the stop what arrives is dropped, so the queue never grows.
void MatchRouter::RunRelayed() {
    for (;;) {
        std::pair<std::string, std::string> next;
        {
            std::lock_guard queue(relayedMutex_);
            if (stopped_) relayed_.clear();
            if (relayed_.empty()) return;
            next = std::move(relayed_.front());
            relayed_.pop_front();
        }
        HandleRelayed(next.first, next.second);
    }
}

void MatchRouter::Relayed(const std::string& name, const std::string& text) {
    {
        std::lock_guard queue(relayedMutex_);
        relayed_.emplace_back(name, text);
    }
    RunRelayedIfFree();
    store_.Flush();   // what the relayed texts handed to the store goes now, not at the loop's next pass
}

void MatchRouter::Opened(ConnectionId id, const std::string& peer) {
    Serialized([&] {
        peers_[id] = peer;
        server_.Opened(id, peer);
    });
}

void MatchRouter::Received(ConnectionId id, std::string_view text) {
    Serialized([&] { ReceivedHere(id, text); });
}

void MatchRouter::ReceivedHere(ConnectionId id, std::string_view text) {
    if (const auto passed = passedOn_.find(id); passed != passedOn_.end()) {
        TellHome(passed->second.name, "text", id, text);
        return;
    }
    const net::Decoded decoded = net::Decode(text);
    if (decoded.ok()) {
        if (const auto* create = std::get_if<net::CreateMsg>(&decoded.message())) return Create(id, create->name, text);
        try {
            if (const auto name = MatchOf(decoded.message()); name && !MakeHome(*name)) return PassOn(id, *name, text);
        } catch (const StoreUnavailable&) {
            // Whether the match lives here, elsewhere or nowhere is not known now: never
            // "no such match" or "bad token" for a store that is out.
            return Unavailable(id);
        }
    }
    server_.Received(id, text);
}

void MatchRouter::Unavailable(ConnectionId id) {
    network_.Send(id, net::Encode(net::ErrorMsg{net::ErrorCode::Unavailable,
                                                "the server cannot reach its match store now; try again shortly"}));
}

void MatchRouter::Closed(ConnectionId id, const std::string& reason) {
    Serialized([&] { ClosedHere(id, reason); });
}

void MatchRouter::ClosedHere(ConnectionId id, const std::string& reason) {
    peers_.erase(id);
    tokens_.erase(id);
    const auto passed = passedOn_.find(id);
    if (passed == passedOn_.end()) return server_.Closed(id, reason);
    const std::string name = passed->second.name;
    TellHome(name, "close", id, reason);
    passedOn_.erase(passed);
    StopFollowingIfUnused(name);
}

// The match a join or a resume is for; the lobby's other requests are this process's own.
std::optional<std::string> MatchRouter::MatchOf(const net::Message& message) {
    if (const auto* join = std::get_if<net::JoinMsg>(&message)) return join->name;
    if (const auto* resume = std::get_if<net::ResumeMsg>(&message))
        if (const auto record = store_.LoadByToken(resume->token)) return record->name;
    return std::nullopt;
}

// A new match's home is where it was created: the clock is taken before the match exists,
// so no other process can take it up in between.
void MatchRouter::Create(ConnectionId id, const std::string& name, std::string_view text) {
    const bool held = store_.HoldClock(name);
    if (held) store_.Follow(name);
    server_.Received(id, text);
    if (server_.Holds(name)) {
        homes_.insert(name);
    } else if (held) {  // refused: the name is taken, a limit was reached, ...
        store_.ReleaseClock(name);
        store_.Unfollow(name);
    }
}

// True when the match is played out here: it was already, or its home died and this process
// took it over now (or there is no such match, and the server here says so).
bool MatchRouter::MakeHome(const std::string& name) {
    if (server_.Holds(name)) return true;
    if (!store_.HoldClock(name)) {
        if (!store_.Reachable()) throw StoreUnavailable("Redis cannot be reached");
        return false;
    }
    std::optional<MatchRecord> record;
    try {
        record = store_.Load(name);
    } catch (const StoreUnavailable&) {
        store_.ReleaseClock(name);
        throw;
    }
    if (!record) {
        store_.ReleaseClock(name);
        return true;
    }
    store_.Follow(name);
    if (!server_.Adopt(*record)) {
        log_(fmt::format("match '{}': its stored record does not hold; it is not taken over", name));
        store_.ReleaseClock(name);
        store_.Unfollow(name);
        return true;
    }
    homes_.insert(name);
    log_(fmt::format("match '{}' taken over from the store: game {}, {} moves", name, record->game, record->moves.size()));
    return true;
}

// The home's answer is handled under the same lock as this, so it finds the passed-on entry.
void MatchRouter::PassOn(ConnectionId id, const std::string& name, std::string_view text) {
    store_.Follow(name);  // before the home can answer
    if (!TellHome(name, "open", id, text)) {
        StopFollowingIfUnused(name);
        return Unavailable(id);
    }
    server_.Closed(id, "served by the match's home, another process");
    passedOn_[id] = PassedOn{name, std::string(text)};
    log_(fmt::format("connection {} passed on to the home of match '{}'", id, name));
}

// What goes between servers is one header line, "KIND PROCESS CONNECTION[ PEER]", and then
// the text as the player or the home wrote it: nothing is encoded twice. PROCESS is the
// sender for what goes to the home, the receiver for what comes from it.
namespace {

std::string RelayText(std::string_view kind, std::string_view process, ConnectionId id, std::string_view text,
                    std::string_view peer = {}) {
    std::string header = fmt::format("{} {} {}{}{}\n", kind, process, id, peer.empty() ? "" : " ", peer);
    header.append(text);
    return header;
}

}  // namespace

// Only an entry waits for its answer (whether it reached the home decides who serves the
// player); the rest is handed over in order and the loop goes on.
bool MatchRouter::TellHome(const std::string& name, const char* kind, ConnectionId id, std::string_view text) {
    const std::string_view k(kind);
    if (k == "open") return store_.Relay(name, RelayText(k, process_, id, text, peers_[id]));
    std::function<void(bool)> then;
    if (k == "text")
        then = [this, id](bool relayed) {
            if (!relayed && passedOn_.contains(id)) Unavailable(id);   // the home never heard it
        };
    store_.RelayThen(name, RelayText(k, process_, id, text), std::move(then));
    return true;
}

// --- The server's answers --------------------------------------------------------------

void MatchRouter::Send(ConnectionId id, std::string text) {
    const auto visitor = visitors_.find(id);
    if (visitor == visitors_.end()) {
        RememberToken(id, text);
        return network_.Send(id, std::move(text));
    }
    const auto& v = visitor->second;
    store_.RelayThen(v.name, RelayText("send", v.process, v.id, text), nullptr);
}

void MatchRouter::Close(ConnectionId id, std::string reason) {
    const auto visitor = visitors_.find(id);
    if (visitor == visitors_.end()) return network_.Close(id, std::move(reason));
    const auto& v = visitor->second;
    store_.RelayThen(v.name, RelayText("shut", v.process, v.id, reason), nullptr);
}

// A player's token, kept from what the server told it, so that a takeover can resume it.
void MatchRouter::RememberToken(ConnectionId id, std::string_view text) {
    if (text.find("\"token\"") == std::string_view::npos) return;
    const net::Decoded decoded = net::Decode(text);
    if (!decoded.ok()) return;
    if (const auto* state = std::get_if<net::StateMsg>(&decoded.message())) tokens_[id] = state->token;
    if (const auto* created = std::get_if<net::CreatedMsg>(&decoded.message())) tokens_[id] = created->token;
}

// --- The relay -------------------------------------------------------------------------

void MatchRouter::HandleRelayed(const std::string& name, const std::string& text) {
    if (text.empty()) {  // texts may have been lost: the look-out finds a dead home, a home tells its state again
        if (server_.Holds(name)) server_.Recheck(name);
        else TellHome(name, "sync", 0, "");   // and this process asks the home to tell its players here
        return;
    }
    const auto newline = text.find('\n');
    std::string_view fields[4];
    std::size_t count = 0;
    for (std::string_view header(text.data(), newline == std::string::npos ? 0 : newline); !header.empty() && count < 4;) {
        const auto space = header.find(' ');
        fields[count++] = header.substr(0, space);
        header = space == std::string_view::npos ? std::string_view() : header.substr(space + 1);
    }
    ConnectionId id = 0;
    const auto [end, error] = count >= 3 ? std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), id)
                                         : std::from_chars_result{nullptr, std::errc::invalid_argument};
    if (error != std::errc() || end != fields[2].data() + fields[2].size())
        return log_(fmt::format("match '{}': a relayed text that is not ours was left aside", name));
    const std::string kind(fields[0]), process(fields[1]);
    const std::string payload = text.substr(newline + 1);
    if (kind == "send" || kind == "shut") {
        if (process == process_) FromTheHome(kind, id, payload);
        return;
    }
    if (server_.Holds(name)) FromAProxy(name, kind, process, id, std::string(fields[3]), payload);
}

void MatchRouter::FromAProxy(const std::string& name, const std::string& kind, const std::string& from,
                             ConnectionId id, const std::string& peer, const std::string& text) {
    const auto key = std::make_pair(from, id);
    if (kind == "open") {
        const ConnectionId visitor = nextVisitorId_++;
        visitorIds_[key] = visitor;
        visitors_[visitor] = Visitor{from, id, name};
        server_.Opened(visitor, peer.empty() ? "another process" : peer);
        return server_.Received(visitor, text);
    }
    if (kind == "sync") return server_.Recheck(name);
    const auto known = visitorIds_.find(key);
    if (known == visitorIds_.end()) return;
    const ConnectionId visitor = known->second;
    if (kind == "text") return server_.Received(visitor, text);
    if (kind == "close") {
        server_.Closed(visitor, text);
        visitors_.erase(visitor);
        visitorIds_.erase(known);
    }
}

void MatchRouter::FromTheHome(const std::string& kind, ConnectionId id, const std::string& text) {
    if (!passedOn_.contains(id)) return;
    if (kind == "send") {
        RememberToken(id, text);
        network_.Send(id, text);
    } else if (kind == "shut") {
        network_.Close(id, text);
    }
}

// --- Time ------------------------------------------------------------------------------

void MatchRouter::RunStoreReplies() {
    Serialized([&] { server_.RunStoreReplies(); });
}

void MatchRouter::Tick() {
    Serialized([&] {
        server_.Tick();
        const std::int64_t now = clock_();
        if (now < nextLookOutMs_) return;
        nextLookOutMs_ = now + kLookOutEvery.count();
        // With the store out nothing can be told about other servers: no home is taken for dead.
        if (!store_.Reachable()) return;
        try {
            ForgetClosedRooms();
            TakeOverDeadHomes();
            LetGoOfDeadVisitors();
            TakeUpUnheldMatches();
        } catch (const StoreUnavailable&) {  // the rest waits for the next look-out
        }
    });
}

// Matches whose server died with all their players, and nobody came back for: the first
// server to see one takes it up, its seats away from now, so the abandonment rule ends it.
void MatchRouter::TakeUpUnheldMatches() {
    for (const auto& name : store_.Unheld(kSweepPerLookOut))
        if (!server_.Holds(name) && MakeHome(name) && server_.Holds(name))
            log_(fmt::format("match '{}': its server is gone and so are its players; they may still come back", name));
}

// The visitors of a process that died are away, like the players of a link that broke:
// they may come back with their tokens, here or elsewhere, until the abandonment limit.
void MatchRouter::LetGoOfDeadVisitors() {
    std::set<std::string> processes;
    for (const auto& [id, visitor] : visitors_) processes.insert(visitor.process);
    for (const auto& process : processes) {
        if (IsAlive(process)) continue;
        log_(fmt::format("the players of a process that is gone are away"));
        for (auto it = visitors_.begin(); it != visitors_.end();) {
            if (it->second.process != process) {
                ++it;
                continue;
            }
            visitorIds_.erase({it->second.process, it->second.id});
            const ConnectionId visitor = it->first;
            it = visitors_.erase(it);
            server_.Closed(visitor, "its server is gone");
        }
    }
}

// A match passed on whose home died (its clock lapsed): this process takes it over, and its
// players here go on as if they had resumed with their tokens.
void MatchRouter::TakeOverDeadHomes() {
    std::set<std::string> passed;
    std::vector<std::string> taken, elsewhere;   // taken up here meanwhile (a player resumed here), or not
    for (const auto& [id, entry] : passedOn_) passed.insert(entry.name);
    for (const auto& name : passed) (server_.Holds(name) ? taken : elsewhere).push_back(name);
    // Asked all at once: the loop waits one round trip per look-out, not one per match.
    for (auto& name : store_.Unheld(elsewhere)) taken.push_back(std::move(name));
    for (const auto& name : taken) {
        if (!MakeHome(name)) continue;
        for (auto it = passedOn_.begin(); it != passedOn_.end();) {
            if (it->second.name != name) {
                ++it;
                continue;
            }
            const ConnectionId id = it->first;
            const auto token = tokens_.find(id);
            const std::string entry =
                token != tokens_.end() ? net::Encode(net::ResumeMsg{token->second}) : it->second.entry;
            it = passedOn_.erase(it);
            server_.Opened(id, peers_[id]);
            server_.Received(id, entry);
        }
    }
}

// Rooms that closed give their clocks back; a clock lost to another server (this one
// stalled past its lease) means the match lives there now, and its players here resume there.
void MatchRouter::ForgetClosedRooms() {
    for (auto it = homes_.begin(); it != homes_.end();) {
        if (server_.Holds(*it) && store_.HoldClock(*it)) {
            ++it;
            continue;
        }
        if (server_.Holds(*it)) {
            log_(fmt::format("match '{}': another server has taken it over; its players here resume there", *it));
            for (const ConnectionId id : server_.Forget(*it)) Close(id, "the match moved to another server; resume");
        }
        store_.ReleaseClock(*it);
        const std::string name = *it;
        it = homes_.erase(it);
        StopFollowingIfUnused(name);
    }
}

void MatchRouter::StopFollowingIfUnused(const std::string& name) {
    if (homes_.contains(name)) return;
    for (const auto& [id, passed] : passedOn_)
        if (passed.name == name) return;
    store_.Unfollow(name);
}

// A clean stop of one of several servers ends no match: its players are let go, to resume
// with their tokens on another server, which takes the clocks handed back here.
void MatchRouter::Shutdown() {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    {
        std::lock_guard queue(relayedMutex_);
        relayed_.clear();
    }
    log_(fmt::format("stopping: {} players here go on on another server", peers_.size()));
    for (const auto& [id, peer] : peers_) network_.Close(id, "this server stops; resume on another");
    for (const auto& name : homes_) store_.ReleaseClock(name);
    store_.ReleaseClock(LifeName(process_));
}

}  // namespace qel::server
