#include "server/MatchServer.h"

#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>

namespace qel::server {

using net::Seat;

struct MatchServer::Connection {
    ConnectionId id = 0;
    std::string peer;
    std::string room;   // the match this connection plays in; empty in the lobby
    std::string address;   // the key of its address (IPv6: the /64)
    Seat seat = Seat::Creator;
    int creates = 0;
    std::int64_t lastHeardMs = 0;
    std::optional<net::JoinMsg> pendingJoin;   // a join that waits out its address's slow-down
    bool awaitingPassword = false;             // a create or join waits for its password work
    bool closing = false;
};

struct MatchServer::Room {
    std::unique_ptr<net::MatchRoom> match;
    std::string passwordHash;
    std::int64_t createdMs = 0;
    std::string joinerToken;   // kept once the seat was taken, so the match never lists again
    std::string creatorAddress;   // while it waits in the lobby: counted against that address
    std::array<std::optional<ConnectionId>, 2> players;
    std::array<std::optional<std::int64_t>, 2> awaySinceMs;
    // The store did not take a change: what this room holds is not what the store holds, so
    // it is loaded again (not before nextReloadMs) before it takes another request.
    bool reload = false;
    std::int64_t nextReloadMs = 0;
    bool reloaded = false;   // since the last move: a repeat of a stored move is forgiven
    // A change is on its way to the store: what comes for the room meanwhile waits behind
    // it, so its answers go out in order and nothing builds on what the store may refuse.
    bool storing = false;
    std::deque<std::function<void()>> waiting;
    std::uint64_t serial = 0;   // tells this room from a later one of the same name

    // Stays true after the joiner has left, because the token is not cleared.
    bool Joined() const { return !joinerToken.empty(); }
    // The seat's numeric value is the index into the two-element arrays, so the two seats must
    // stay 0 and 1.
    static std::size_t Index(Seat seat) { return static_cast<std::size_t>(seat); }
};

namespace {

// How often a room the store failed, or a removal it did not take, is tried again.
constexpr std::int64_t kRetryStoreMs = 500;

// An address shown the same way by every link: IPv4 as it is (also when mapped into IPv6),
// IPv6 cut to its /64, which one household or machine usually has whole.
std::string AddressKey(const std::string& peer) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, peer.c_str(), &v6) != 1) return peer;
    static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(std::begin(kMapped), std::end(kMapped), v6.s6_addr))
        return fmt::format("{}.{}.{}.{}", v6.s6_addr[12], v6.s6_addr[13], v6.s6_addr[14], v6.s6_addr[15]);
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

// How long an address with wrong passwords is remembered after its last one.
constexpr std::int64_t kRememberGuessesMs = 10 * 60 * 1000;

// The creation time goes into the store, where other processes read it, so it comes from the
// system clock. Waits and timeouts in this file are measured with Now() instead.
std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A seat's token as the store keeps it: also the token of a player who stayed away too
// long, who may still come back, on any server, to hear how its game ended.
std::string KeptToken(const net::MatchRoom& match, Seat seat) {
    if (!match.Token(seat).empty()) return match.Token(seat);
    const auto& expired = match.ExpiredState(seat);
    return expired ? expired->token : std::string();
}

// Log text such as "15x15, 300 s, creator x, with password" for a board size of 15 and 300
// seconds; {0} is used twice for the square board.
std::string Describe(const net::MatchOptions& o, bool locked) {
    return fmt::format("{0}x{0}, {1} s, {2}{3}", o.boardSize, o.matchTimeSeconds, o.creatorPlaysX ? "creator x" : "creator o",
                       locked ? ", with password" : "");
}

}  // namespace

MatchServer::MatchServer(MatchStore& store, Outbox& outbox, ServerLimits limits, net::MatchClock clock, Log log)
    : store_(store), outbox_(outbox), limits_(limits), clock_(std::move(clock)), log_(std::move(log)) {}

// Defined here because destroying the owned connections and rooms needs their complete types,
// which only this file has.
MatchServer::~MatchServer() = default;

// --- Connections ---------------------------------------------------------------------

void MatchServer::Opened(ConnectionId id, const std::string& peer) {
    auto c = std::make_unique<Connection>();
    c->id = id;
    c->peer = peer;
    c->lastHeardMs = Now();
    c->address = AddressKey(peer);
    ++addresses_[c->address].connections;
    WatchLobby(*c);
    connections_[id] = std::move(c);
    metrics_->connections = static_cast<std::int64_t>(connections_.size());
    log_(fmt::format("connection {} from {} opened", id, peer));
}

void MatchServer::Received(ConnectionId id, std::string_view text) {
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second->closing) return;
    Connection& c = *it->second;
    // Counted before decoding, so even a text that is then refused keeps the connection from being
    // idle.
    c.lastHeardMs = Now();
    net::Decoded decoded = net::Decode(text);
    if (!decoded.ok()) return Refuse(c, decoded.error().code, decoded.error().detail);
    Dispatch(decoded.message(), c);
}

void MatchServer::Closed(ConnectionId id, const std::string& reason) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    if (auto room = rooms_.find(c.room); room != rooms_.end()) {
        Room& r = *room->second;
        auto& player = r.players[Room::Index(c.seat)];
        if (player == id) {
            player.reset();
            r.awaySinceMs[Room::Index(c.seat)] = Now();
            const auto kept = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limits_.abandonAfter).count());
            After(r, [this, name = r.match->Name(), serial = r.serial, seat = c.seat, kept] {
                if (Room* room = Same(name, serial)) Deliver(*room, room->match->Disconnected(seat, kept));
            });
            log_(fmt::format("match '{}': the {} is away", r.match->Name(), c.seat == Seat::Creator ? "creator" : "joiner"));
        }
    }
    log_(fmt::format("connection {} from {} closed: {}", id, c.peer, reason));
    --AddressOf(c).connections;
    lobbyTimes_.Clear(id);
    pendingJoins_.erase(id);
    connections_.erase(it);
    metrics_->connections = static_cast<std::int64_t>(connections_.size());
}

void MatchServer::Dispatch(const net::Message& message, Connection& c) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // The branch is chosen at compile time for each message type. The in-match kinds share
            // one branch and pass on the whole variant, since the match itself tells them apart.
            if constexpr (std::is_same_v<T, net::CreateMsg>) Create(c, m);
            else if constexpr (std::is_same_v<T, net::ListMsg>) List(c);
            else if constexpr (std::is_same_v<T, net::JoinMsg>) Join(c, m);
            else if constexpr (std::is_same_v<T, net::ResumeMsg>) Resume(c, m);
            else if constexpr (std::is_same_v<T, net::CancelMsg>) Cancel(c);
            else if constexpr (std::is_same_v<T, net::ReadyMsg> || std::is_same_v<T, net::MoveMsg> ||
                               std::is_same_v<T, net::NewGameMsg> || std::is_same_v<T, net::ResignMsg>)
                InMatch(c, message);
            else Refuse(c, net::ErrorCode::NotExpected, fmt::format("'{}' is sent by a host, not to it", net::TypeName(message)));
        },
        message);
}

// --- The lobby -----------------------------------------------------------------------

void MatchServer::Create(Connection& c, const net::CreateMsg& m) {
    if (!c.room.empty()) return Refuse(c, net::ErrorCode::NotExpected, "this connection plays a match already");
    if (!net::IsPlainName(m.name))
        return Refuse(c, net::ErrorCode::BadMessage,
                      "a match needs a name of visible characters (no control, direction or zero-width characters)");
    if (++c.creates > limits_.createsPerConnection)
        return Refuse(c, net::ErrorCode::TooMany, "this connection has created too many matches");
    if (AddressOf(c).openMatches >= limits_.openMatchesPerAddress)
        return Refuse(c, net::ErrorCode::TooMany, "this address has as many matches waiting in the lobby as it may");
    if (rooms_.size() >= limits_.maxMatches) return Refuse(c, net::ErrorCode::TooMany, "the server holds as many matches as it can");
    if (rooms_.contains(m.name)) return Refuse(c, net::ErrorCode::NameTaken);
    if (c.awaitingPassword) return Refuse(c, net::ErrorCode::NotExpected, "a request of this connection is waiting for its answer");
    if (m.password.empty()) return OpenRoom(c, m, "");
    HandOverPassword(c, {0, m.password, ""}, m);   // opened when the hash is made
}

// The match itself, once its password (if any) is a hash.
void MatchServer::OpenRoom(Connection& c, const net::CreateMsg& m, std::string passwordHash) {
    if (rooms_.contains(m.name)) return Refuse(c, net::ErrorCode::NameTaken);
    auto room = std::make_unique<Room>();
    room->serial = nextRoomSerial_++;
    room->passwordHash = std::move(passwordHash);
    room->match = std::make_unique<net::MatchRoom>(m.name, m.options, clock_);
    room->match->Take(Seat::Creator);   // the creator hears "created", the rest when someone joins
    room->createdMs = WallClockMs();
    room->players[Room::Index(Seat::Creator)] = c.id;
    if (const StoreResult stored = store_.Create(RecordOf(*room)); stored != StoreResult::Ok) {
        StoreFailed(stored);
        log_(fmt::format("match '{}' not created: store says {}", m.name, StoreResultName(stored)));
        if (stored == StoreResult::NameTaken) return Refuse(c, net::ErrorCode::NameTaken);
        return Unavailable(c);
    }
    const std::string token = room->match->Token(Seat::Creator);
    room->creatorAddress = c.address;
    ++AddressOf(c).openMatches;
    rooms_.emplace(m.name, std::move(room));
    c.room = m.name;
    c.seat = Seat::Creator;
    Answer(c, net::CreatedMsg{m.name, token, m.options});
    log_(fmt::format("match '{}' created by connection {} ({})", m.name, c.id, Describe(m.options, !m.password.empty())));
}

void MatchServer::List(Connection& c) {
    if (!c.room.empty()) return Refuse(c, net::ErrorCode::NotExpected, "the list is for players in no match");
    try {
        Answer(c, net::MatchesMsg{store_.ListOpen(net::kMaxListedMatches)});
    } catch (const StoreUnavailable&) {
        Unavailable(c);   // never an empty lobby for a store that is out
    }
}

void MatchServer::Join(Connection& c, const net::JoinMsg& m) {
    if (!c.room.empty()) return Refuse(c, net::ErrorCode::NotExpected, "this connection plays a match already");
    if (c.pendingJoin || c.awaitingPassword)
        return Refuse(c, net::ErrorCode::NotExpected, "a join of this connection is waiting for its answer");
    const Address& address = AddressOf(c);
    if (Now() < address.answerNotBeforeMs || address.checking > 0) {
        c.pendingJoin = m;   // answered by Tick once the address's slow-down has passed
        pendingJoins_.insert(c.id);
        return;
    }
    FinishJoin(c, m);
}

void MatchServer::FinishJoin(Connection& c, const net::JoinMsg& m) {
    auto it = rooms_.find(m.name);
    if (it == rooms_.end()) return Refuse(c, net::ErrorCode::NoSuchMatch);
    Room& r = *it->second;
    if (r.Joined()) return Refuse(c, net::ErrorCode::MatchFull);
    if (r.passwordHash.empty()) return SeatJoiner(c, m);
    // One guess of an address at a time, so many connections guess no faster than one.
    if (HandOverPassword(c, {0, m.password, r.passwordHash}, m)) ++AddressOf(c).checking;   // seated when found right
}

void MatchServer::WrongPassword(Connection& c, const std::string& name) {
    Address& address = AddressOf(c);
    address.backoff.RecordWrong();
    address.answerNotBeforeMs = Now() + address.backoff.NextDelay().count();
    address.lastWrongMs = Now();
    log_(fmt::format("connection {}: wrong password for '{}' ({} so far from {})", c.id, name, address.backoff.wrong(), c.address));
    Refuse(c, net::ErrorCode::WrongPassword);
}

// Takes the second seat of an open match whose password (if any) was right.
void MatchServer::SeatJoiner(Connection& c, const net::JoinMsg& m) {
    auto it = rooms_.find(m.name);
    if (it == rooms_.end()) return Refuse(c, net::ErrorCode::NoSuchMatch);
    Room& r = *it->second;
    if (r.Joined()) return Refuse(c, net::ErrorCode::MatchFull);
    if (r.storing)
        return After(r, [this, id = c.id, m] {
            if (Connection* later = Find(id)) SeatJoiner(*later, m);
        });
    std::vector<net::Outgoing> out = r.match->Take(Seat::Joiner);
    const std::string token = r.match->Token(Seat::Joiner);
    if (const StoreResult seated = store_.Join(m.name, token); seated != StoreResult::Ok) {
        StoreFailed(seated);
        r.match->Release(Seat::Joiner);
        if (seated == StoreResult::Unavailable) return Unavailable(c);
        return Refuse(c, seated == StoreResult::MatchFull ? net::ErrorCode::MatchFull : net::ErrorCode::NoSuchMatch,
                      std::string(StoreResultName(seated)));
    }
    r.joinerToken = token;
    NoLongerOpen(r);
    r.players[Room::Index(Seat::Joiner)] = c.id;
    c.room = m.name;
    c.seat = Seat::Joiner;
    log_(fmt::format("connection {} joined match '{}'", c.id, m.name));
    // The seat is stored: should the record's save fail, the reload tells the joiner its state.
    Deliver(r, std::move(out));
}

// --- Passwords, away from the loop ---------------------------------------------------

bool MatchServer::HandOverPassword(Connection& c, PasswordWorker::Job job, net::Message request) {
    job.ticket = nextTicket_++;
    if (!passwords_.Submit(job)) {
        Refuse(c, net::ErrorCode::TooMany, "too many passwords wait to be checked; try again later");
        return false;
    }
    awaitingPassword_.emplace(job.ticket, AwaitingPassword{c.id, c.address, std::move(request)});
    c.awaitingPassword = true;
    return true;
}

// What the password threads finished: the request goes on where it stopped, if its
// connection is still there to hear the answer.
void MatchServer::PasswordsDone() {
    for (PasswordWorker::Done& done : passwords_.TakeDone()) {
        auto waiting = awaitingPassword_.extract(done.ticket);
        if (waiting.empty()) continue;
        if (std::holds_alternative<net::JoinMsg>(waiting.mapped().request))
            if (auto address = addresses_.find(waiting.mapped().address); address != addresses_.end() && address->second.checking > 0)
                --address->second.checking;
        auto it = connections_.find(waiting.mapped().id);
        if (it == connections_.end() || it->second->closing) continue;
        Connection& c = *it->second;
        c.awaitingPassword = false;
        WatchLobby(c);
        if (const auto* create = std::get_if<net::CreateMsg>(&waiting.mapped().request)) {
            if (!done.ok) {
                log_(fmt::format("connection {}: a password could not be hashed", c.id));
                Refuse(c, net::ErrorCode::Internal, "the server cannot keep a password now");
            } else {
                OpenRoom(c, *create, std::move(done.hash));
            }
        } else if (const auto* join = std::get_if<net::JoinMsg>(&waiting.mapped().request)) {
            if (done.ok) SeatJoiner(c, *join);
            else WrongPassword(c, join->name);
        }
    }
}

void MatchServer::Resume(Connection& c, const net::ResumeMsg& m) {
    if (!c.room.empty()) return Refuse(c, net::ErrorCode::NotExpected, "this connection plays a match already");
    std::optional<MatchRecord> record;
    try {
        record = store_.LoadByToken(m.token);
    } catch (const StoreUnavailable&) {
        return Unavailable(c);   // the token may well be good: the client keeps it and tries again
    }
    auto it = record ? rooms_.find(record->name) : rooms_.end();
    if (it != rooms_.end() && it->second->storing)
        return After(*it->second, [this, id = c.id, m] {
            if (Connection* later = Find(id)) Resume(*later, m);
        });
    if (it != rooms_.end() && it->second->reload) {
        if (const Reloaded reloaded = Reload(record->name); reloaded == Reloaded::Unavailable) return Unavailable(c);
        it = rooms_.find(record->name);
    }
    const auto seat = it != rooms_.end() ? it->second->match->SeatOfToken(m.token) : std::nullopt;
    if (!seat && it != rooms_.end())
        if (const auto late = it->second->match->SeatOfExpiredToken(m.token)) return ComeBackLate(c, *it->second, *late);
    if (!seat) return record ? Refuse(c, net::ErrorCode::BadToken) : TellEnded(c, m.token);
    Room& r = *it->second;
    const std::size_t i = Room::Index(*seat);
    if (r.players[i]) {
        // The old connection is still open (a half-dead link): the token wins the seat.
        const ConnectionId old = *r.players[i];
        if (auto oc = connections_.find(old); oc != connections_.end()) {
            oc->second->room.clear();
            oc->second->closing = true;
        }
        outbox_.Close(old, "the seat was taken again with its token");
        r.match->Disconnected(*seat);
    }
    r.players[i] = c.id;
    r.awaySinceMs[i].reset();
    c.room = r.match->Name();
    c.seat = *seat;
    log_(fmt::format("connection {} resumed match '{}'", c.id, c.room));
    Deliver(r, r.match->Retake(*seat));
}

// The player stayed away past its seat's time, and the match still runs here: its seat is
// free (nobody else takes a seat of a joined match), so it takes it again with its token and
// hears the whole state, the game it lost by staying away included.
void MatchServer::ComeBackLate(Connection& c, Room& r, Seat seat) {
    auto out = r.match->Reclaim(seat);
    if (!out) return Refuse(c, net::ErrorCode::BadToken);
    const std::size_t i = Room::Index(seat);
    r.players[i] = c.id;
    r.awaySinceMs[i].reset();
    c.room = r.match->Name();
    c.seat = seat;
    log_(fmt::format("connection {} came back to match '{}' after its seat's time", c.id, c.room));
    Deliver(r, std::move(*out));
}

// A token of no match the store holds: when its match closed while its player was away, the
// player hears the state its seat had then (how the game ended, the board, the stopped
// clocks) and that the match is closed; else the token is of nothing.
void MatchServer::TellEnded(Connection& c, const std::string& token) {
    std::optional<std::string> ended;
    try {
        ended = store_.LoadEnded(token);
    } catch (const StoreUnavailable&) {
        return Unavailable(c);
    }
    const std::optional<net::Decoded> decoded = ended ? std::optional(net::Decode(*ended)) : std::nullopt;
    const auto* state = decoded && decoded->ok() ? std::get_if<net::StateMsg>(&decoded->message()) : nullptr;
    if (ended && !state) log_(fmt::format("connection {}: the kept end of its match does not hold; it is left aside", c.id));
    if (!state) return Refuse(c, net::ErrorCode::BadToken);
    log_(fmt::format("connection {} came back after match '{}' closed: told how it ended", c.id, state->name));
    outbox_.Send(c.id, *ended);
    Answer(c, net::CancelledMsg{});
    WatchLobby(c);
}

void MatchServer::Cancel(Connection& c) {
    auto it = rooms_.find(c.room);
    if (it == rooms_.end()) return;   // nothing to leave
    if (it->second->storing)
        return After(*it->second, [this, id = c.id] {
            if (Connection* later = Find(id)) Cancel(*later);
        });
    const std::string name = c.room;
    const Seat seat = c.seat;
    c.room.clear();
    WatchLobby(c);
    ReleaseSeat(*it->second, seat, "left");
    // A seat left on purpose is never taken again (its token is gone and the match is out of
    // the lobby): the other player is told that the match is closed, and it closes.
    if (it->second->Joined() && it->second->match->IsTaken(net::OtherSeat(seat))) {
        KeepEnds(*it->second);
        EndGoneRoom(name);
        RemoveFromStore(name);
        return log_(fmt::format("match '{}' closed", name));
    }
    CloseRoomIfEmpty(name);
}

// --- Inside a match ------------------------------------------------------------------

void MatchServer::InMatch(Connection& c, const net::Message& message) {
    auto it = rooms_.find(c.room);
    if (it == rooms_.end())
        return Refuse(c, net::ErrorCode::NotExpected, fmt::format("'{}' is for players in a match", net::TypeName(message)));
    if (it->second->storing)
        return After(*it->second, [this, id = c.id, message] {
            if (Connection* later = Find(id)) InMatch(*later, message);
        });
    if (it->second->reload) {
        const std::string name = c.room;
        if (const Reloaded reloaded = Reload(name); reloaded != Reloaded::Ok) {
            if (reloaded == Reloaded::Unavailable) Unavailable(c);
            return;   // gone: its players were told
        }
        it = rooms_.find(name);
    }
    Room& r = *it->second;
    if (r.reloaded && IsStoredRepeat(r, message)) return;
    const bool move = std::holds_alternative<net::MoveMsg>(message);
    Deliver(r, r.match->Handle(c.seat, message), [this, id = c.id, name = r.match->Name(), serial = r.serial, move](bool taken) {
        if (!taken) {
            if (Connection* asked = Find(id)) Unavailable(*asked);
        } else if (Room* room = Same(name, serial); room && move) {
            room->reloaded = false;
        }
    });
}

// A move the match holds already, sent again by a player that heard 'unavailable' for it
// while the store had in fact taken it: the state sent after the reload told it so.
bool MatchServer::IsStoredRepeat(const Room& room, const net::Message& message) const {
    const auto* move = std::get_if<net::MoveMsg>(&message);
    if (!move) return false;
    const net::Match& rules = room.match->Rules();
    if (move->game != rules.Game() || move->n < 1 || move->n > rules.MoveCount()) return false;
    const net::MoveRecord& stored = rules.Moves()[static_cast<std::size_t>(move->n - 1)];
    return stored.x == move->x && stored.o == move->o;
}

// Stored first, told second: a player who has heard of a move or a result and then
// reaches the match through another server (or this one restarted) finds it stored. What
// the store did not take is told to nobody. Every message goes to both seats alike; the
// store is told once, in one atomic step: a move that ends the game is saved with its
// result, never the one without the other.
void MatchServer::Deliver(Room& room, std::vector<net::Outgoing> out, std::function<void(bool)> then) {
    if (room.storing)   // after the change before it; told to nobody if that one was refused
        return After(room, [this, name = room.match->Name(), serial = room.serial, out = std::move(out), then = std::move(then)] {
            Room* r = Same(name, serial);
            if (!r) return;
            if (!r->reload) return Deliver(*r, out, then);
            if (then) then(false);
        });
    const net::MovedMsg* moved = nullptr;
    bool changed = false, over = false;
    for (const net::Outgoing& o : out) {
        if (const auto* m = std::get_if<net::MovedMsg>(&o.message)) moved = m;
        over = over || std::holds_alternative<net::OverMsg>(o.message);
        changed = changed || over || std::holds_alternative<net::StateMsg>(o.message);
    }
    if (!changed && !moved) {
        Send(room, out);
        Schedule(room);
        if (then) then(true);
        return;
    }
    room.storing = true;
    const std::string name = room.match->Name();
    const std::uint64_t serial = room.serial;
    const bool record = changed;
    const net::MovedMsg move = moved ? *moved : net::MovedMsg{};
    auto stored = [this, name, serial, out = std::move(out), then = std::move(then)](StoreResult result) {
        Stored(name, serial, result, out, then);
    };
    if (record) store_.SaveThen(RecordOf(room), std::move(stored));
    else store_.ApplyMoveThen(name, move.game, move.move, move.clocks, std::move(stored));
}

void MatchServer::Stored(const std::string& name, std::uint64_t serial, StoreResult stored,
                         const std::vector<net::Outgoing>& out, const std::function<void(bool)>& then) {
    Room* room = Same(name, serial);
    if (!room) return;   // let go of meanwhile: its players were told where to go
    room->storing = false;
    StoreFailed(stored);
    const net::MovedMsg* moved = nullptr;
    bool over = false;
    for (const net::Outgoing& o : out) {
        if (const auto* m = std::get_if<net::MovedMsg>(&o.message)) moved = m;
        over = over || std::holds_alternative<net::OverMsg>(o.message);
    }
    if (stored == StoreResult::Ok) {
        if (moved) ++metrics_->moves;
        if (over) LogOver(*room);
        Send(*room, out);
        Schedule(*room);
    } else {
        if (moved)
            log_(fmt::format("match '{}': the store did not take move {} ({}); it is told to nobody", name, moved->move.n,
                             StoreResultName(stored)));
        else
            log_(fmt::format("match '{}': the store did not take the record ({}); nothing of it is told", name,
                             StoreResultName(stored)));
        MarkForReload(name, *room);
    }
    if (then) then(stored == StoreResult::Ok);
    RunWaiting(name, serial);
}

void MatchServer::After(Room& room, std::function<void()> work) {
    if (!room.storing) return work();
    room.waiting.push_back(std::move(work));
}

// What waited runs in order until one of it sends the room to the store again.
void MatchServer::RunWaiting(const std::string& name, std::uint64_t serial) {
    for (Room* room = Same(name, serial); room && !room->storing && !room->waiting.empty(); room = Same(name, serial)) {
        std::function<void()> next = std::move(room->waiting.front());
        room->waiting.pop_front();
        next();
    }
}

MatchServer::Room* MatchServer::Same(const std::string& name, std::uint64_t serial) {
    const auto it = rooms_.find(name);
    return it != rooms_.end() && it->second->serial == serial ? it->second.get() : nullptr;
}

MatchServer::Connection* MatchServer::Find(ConnectionId id) {
    const auto it = connections_.find(id);
    return it != connections_.end() && !it->second->closing ? it->second.get() : nullptr;
}

// What goes to both seats alike (a move, a result) is encoded once, its text shared.
void MatchServer::Send(Room& room, const std::vector<net::Outgoing>& out) {
    net::SharedText text;
    const net::Message* encoded = nullptr;
    for (const net::Outgoing& o : out) {
        const auto& player = room.players[Room::Index(o.to)];
        if (!player) continue;
        if (!encoded || !net::SameForBoth(*encoded, o.message)) {
            text = std::make_shared<const std::string>(net::Encode(o.message));
            encoded = &o.message;
        }
        outbox_.SendShared(*player, text);
        if (o.closeAfter) {
            if (auto c = connections_.find(*player); c != connections_.end()) c->second->closing = true;
            outbox_.Close(*player, "refused");
        }
    }
}

MatchRecord MatchServer::RecordOf(const Room& r) const {
    const net::Match& rules = r.match->Rules();
    MatchRecord record;
    record.name = r.match->Name();
    record.passwordHash = r.passwordHash;
    record.options = rules.Options();
    record.creatorToken = KeptToken(*r.match, Seat::Creator);
    record.joinerToken = KeptToken(*r.match, Seat::Joiner);
    if (record.joinerToken.empty()) record.joinerToken = r.joinerToken;
    record.createdMs = r.createdMs;
    record.game = rules.Game();
    record.moves = rules.Moves();
    record.clocks = rules.ClocksNow();
    record.result = rules.Result();
    record.creatorWins = rules.Wins(Seat::Creator);
    record.joinerWins = rules.Wins(Seat::Joiner);
    return record;
}

void MatchServer::ReleaseSeat(Room& room, Seat seat, const char* why, bool keepToken) {
    room.players[Room::Index(seat)].reset();
    room.awaySinceMs[Room::Index(seat)].reset();
    log_(fmt::format("match '{}': the {} {}", room.match->Name(), seat == Seat::Creator ? "creator" : "joiner", why));
    Deliver(room, keepToken ? room.match->Expire(seat) : room.match->Release(seat));
}

void MatchServer::CloseRoomIfEmpty(const std::string& name) {
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    const net::MatchRoom& m = *it->second->match;
    if (m.IsTaken(Seat::Creator) || m.IsTaken(Seat::Joiner)) return;
    KeepEnds(*it->second);
    NoLongerOpen(*it->second);
    roomTimes_.Clear(name);
    rooms_.erase(it);
    RemoveFromStore(name);
    log_(fmt::format("match '{}' closed", name));
}

// The players away when a joined match closes (its seat given up, or kept for a player cut
// off when the other left) hear on coming back how it ended: each one's last state, kept by
// its token in the store for a while. A match that never had two players told nobody anything.
void MatchServer::KeepEnds(const Room& room) {
    if (!room.Joined()) return;
    for (const Seat seat : {Seat::Creator, Seat::Joiner}) {
        const auto& expired = room.match->ExpiredState(seat);
        const bool away = room.match->IsTaken(seat) && !room.players[Room::Index(seat)];
        const std::string token = expired ? expired->token : away ? room.match->Token(seat) : std::string();
        if (token.empty()) continue;
        net::StateMsg state = room.match->StateFor(seat);
        state.token = token;
        state.opponent = false;
        endsToKeep_[room.match->Name()].emplace_back(token, net::Encode(state));
    }
}

// Before the match's removal, so that a token always finds its match or its end. False when
// the store did not take them all (those it took are not given again).
bool MatchServer::StoreEnds(const std::string& name) {
    const auto it = endsToKeep_.find(name);
    if (it == endsToKeep_.end()) return true;
    std::erase_if(it->second, [&](const auto& end) {
        return store_.KeepEnded(end.first, end.second, limits_.keepEnded) != StoreResult::Unavailable;
    });
    if (!it->second.empty()) return false;
    endsToKeep_.erase(it);
    return true;
}

// A removal the store did not take is tried again, so an ended match never stays listed.
void MatchServer::RemoveFromStore(const std::string& name) {
    if (StoreEnds(name) && store_.Remove(name) != StoreResult::Unavailable) {
        removals_.erase(name);
        return;
    }
    ++metrics_->storeErrors;
    if (removals_.emplace(name, Now() + kRetryStoreMs).second)
        log_(fmt::format("match '{}': the store did not take its removal; it is tried again", name));
    else
        removals_[name] = Now() + kRetryStoreMs;
}

void MatchServer::RetryRemovals() {
    const std::int64_t now = Now();
    std::vector<std::string> due;
    for (const auto& [name, at] : removals_)
        if (at <= now && !rooms_.contains(name)) due.push_back(name);
    for (const std::string& name : due) RemoveFromStore(name);
}

// --- After the store failed ---------------------------------------------------------------

// The room is built again from what the store holds; its players here keep their seats and
// hear the stored state, so nobody goes on from a move or a result the store lacks.
MatchServer::Reloaded MatchServer::Reload(const std::string& name) {
    const auto it = rooms_.find(name);
    if (it == rooms_.end()) return Reloaded::Gone;
    Room& r = *it->second;
    std::optional<MatchRecord> record;
    try {
        record = store_.Load(name);
    } catch (const StoreUnavailable&) {
        r.nextReloadMs = Now() + kRetryStoreMs;
        return Reloaded::Unavailable;
    }
    std::unique_ptr<net::MatchRoom> match = record ? RoomOf(*record) : nullptr;
    if (!match) {
        log_(fmt::format("match '{}': the store holds no record of it that holds; it ends", name));
        EndGoneRoom(name);
        return Reloaded::Gone;
    }
    // A first game that ran with no move yet is stored as not started: it runs on.
    const bool wasRunning = r.match->Rules().Status() == net::GameStatus::Playing && r.match->Rules().Game() == record->game;
    r.match = std::move(match);
    r.reload = false;
    r.reloaded = true;
    r.passwordHash = record->passwordHash;
    r.createdMs = record->createdMs;
    r.joinerToken = record->joinerToken;
    for (const Seat seat : {Seat::Creator, Seat::Joiner}) {
        const std::size_t i = Room::Index(seat);
        if (r.players[i] && r.match->Token(seat).empty()) {   // a seat the store never took
            if (auto c = connections_.find(*r.players[i]); c != connections_.end()) {
                c->second->room.clear();
                WatchLobby(*c->second);
                Unavailable(*c->second);
            }
            r.players[i].reset();
        }
        if (r.players[i]) r.match->Retake(seat);
        else if (!r.match->Token(seat).empty() && !r.awaySinceMs[i]) r.awaySinceMs[i] = Now();
    }
    if (wasRunning && r.match->Rules().Status() == net::GameStatus::Waiting)
        for (const Seat seat : {Seat::Creator, Seat::Joiner}) r.match->Handle(seat, net::ReadyMsg{});
    for (const Seat seat : {Seat::Creator, Seat::Joiner})
        if (const auto& player = r.players[Room::Index(seat)]) outbox_.Send(*player, net::Encode(r.match->StateFor(seat)));
    Schedule(r);
    log_(fmt::format("match '{}' loaded again from the store: game {}, {} moves", name, record->game, record->moves.size()));
    return Reloaded::Ok;
}

void MatchServer::EndGoneRoom(const std::string& name) {
    const auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    for (const auto& player : it->second->players) {
        if (!player) continue;
        if (auto c = connections_.find(*player); c != connections_.end()) {
            c->second->room.clear();
            WatchLobby(*c->second);
        }
        outbox_.Send(*player, net::Encode(net::CancelledMsg{}));
    }
    NoLongerOpen(*it->second);
    roomTimes_.Clear(name);
    rooms_.erase(it);
}

MatchServer::Address& MatchServer::AddressOf(const Connection& c) { return addresses_[c.address]; }

// The match left the lobby (joined or closed): its creator's address may open another.
void MatchServer::NoLongerOpen(Room& room) {
    if (room.creatorAddress.empty()) return;
    if (auto address = addresses_.find(room.creatorAddress); address != addresses_.end() && address->second.openMatches > 0)
        --address->second.openMatches;
    room.creatorAddress.clear();
}

// An address with no connection, no open match and no recent wrong password is forgotten.
void MatchServer::ForgetIdleAddresses() {
    const std::int64_t now = Now();
    if (now < nextAddressSweepMs_) return;
    nextAddressSweepMs_ = now + 10'000;
    std::erase_if(addresses_, [now](const auto& entry) {
        const Address& a = entry.second;
        return a.connections <= 0 && a.openMatches <= 0 && a.checking <= 0 &&
               (a.backoff.wrong() == 0 || now - a.lastWrongMs >= kRememberGuessesMs);
    });
}

void MatchServer::MarkForReload(const std::string& name, Room& room) {
    room.reload = true;
    room.nextReloadMs = Now();
    reloads_.insert(name);
}

// Only the rooms the store failed are looked at, not every room at every tick.
void MatchServer::ReloadDue() {
    const std::int64_t now = Now();
    std::vector<std::string> due;
    for (auto it = reloads_.begin(); it != reloads_.end();) {
        const auto room = rooms_.find(*it);
        if (room == rooms_.end() || !room->second->reload) {
            it = reloads_.erase(it);
            continue;
        }
        if (!room->second->storing && room->second->nextReloadMs <= now) due.push_back(*it);
        ++it;
    }
    for (const std::string& name : due) Reload(name);
}

std::size_t MatchServer::Reloading() const {
    return static_cast<std::size_t>(std::count_if(rooms_.begin(), rooms_.end(), [](const auto& r) { return r.second->reload; }));
}

void MatchServer::LogOver(const Room& room) {
    const auto& result = room.match->Rules().Result();
    if (!result) return;
    const int game = room.match->Rules().Game();
    if (!result->winner) return log_(fmt::format("match '{}': game {} drawn", room.match->Name(), game));
    log_(fmt::format("match '{}': game {} won by {} ({})", room.match->Name(), game, net::SideName(*result->winner),
                     net::EndReasonName(result->reason)));
}

// --- Time ----------------------------------------------------------------------------

void MatchServer::Tick() {
    PasswordsDone();
    RetryRemovals();
    ForgetIdleAddresses();
    ReloadDue();
    const std::int64_t now = Now();
    for (const std::string& name : roomTimes_.TakeDue(now)) RoomTimeCame(name, now);
    PendingJoinsDue(now);
    for (const ConnectionId id : lobbyTimes_.TakeDue(now)) LobbyTimeCame(id, now);
    // The figures an operator reads: a second old at most.
    if (now >= nextCountMs_) {
        nextCountMs_ = now + 1000;
        CountMatches();
    }
}

// The next time a room's clock needs a look: when its side to move runs out, or when a seat
// away is given up. A room loaded again from the store is scheduled once it is.
void MatchServer::Schedule(const Room& room) {
    const std::string& name = room.match->Name();
    std::optional<std::int64_t> due;
    const auto sooner = [&due](std::int64_t at) { due = due ? std::min(*due, at) : at; };
    if (!room.reload)
        if (const auto left = room.match->Rules().TimeToFlagMs()) sooner(Now() + std::max<std::int64_t>(*left, 0));
    for (const auto& away : room.awaySinceMs)
        if (away) sooner(*away + limits_.abandonAfter.count());
    if (due) roomTimes_.Set(name, *due);
    else roomTimes_.Clear(name);
}

void MatchServer::RoomTimeCame(const std::string& name, std::int64_t now) {
    const auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    Room& room = *it->second;
    // Its time is decided once it is what the store holds (the store's answer schedules it again).
    if (room.reload || room.storing) return;
    Deliver(room, room.match->Tick());
    bool released = false;
    for (Seat seat : {Seat::Creator, Seat::Joiner}) {
        const auto& away = room.awaySinceMs[Room::Index(seat)];
        if (away && now - *away >= limits_.abandonAfter.count()) {
            ReleaseSeat(room, seat, "stayed away too long", true);
            released = true;
        }
    }
    if (released) CloseRoomIfEmpty(name);
    if (const auto still = rooms_.find(name); still != rooms_.end()) Schedule(*still->second);
}

// A connection in no match is closed after the lobby's limit of silence; one in a match, or
// waiting for an answer, is looked at again later (and at once when it comes back to the lobby).
void MatchServer::WatchLobby(const Connection& c) {
    lobbyTimes_.Set(c.id, std::max(c.lastHeardMs + limits_.lobbyIdle.count(), Now()));
}

void MatchServer::LobbyTimeCame(ConnectionId id, std::int64_t now) {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second->closing) return;
    Connection& c = *it->second;
    const std::int64_t silentUntil = c.lastHeardMs + limits_.lobbyIdle.count();
    if (silentUntil > now) return lobbyTimes_.Set(id, silentUntil);
    if (!c.room.empty()) return lobbyTimes_.Set(id, now + limits_.lobbyIdle.count());
    if (c.pendingJoin || c.awaitingPassword) return lobbyTimes_.Set(id, now + kRetryStoreMs);
    c.closing = true;
    log_(fmt::format("connection {}: silent too long in no match", id));
    outbox_.Close(id, "silent too long");
}

// Joins that waited out their address's slow-down, in the order of the connections.
void MatchServer::PendingJoinsDue(std::int64_t now) {
    for (auto it = pendingJoins_.begin(); it != pendingJoins_.end();) {
        const auto c = connections_.find(*it);
        if (c == connections_.end() || c->second->closing || !c->second->pendingJoin) {
            it = pendingJoins_.erase(it);
            continue;
        }
        const Address& address = AddressOf(*c->second);
        if (now < address.answerNotBeforeMs || address.checking != 0) {
            ++it;
            continue;
        }
        it = pendingJoins_.erase(it);
        const net::JoinMsg join = *c->second->pendingJoin;
        c->second->pendingJoin.reset();
        FinishJoin(*c->second, join);
    }
}

void MatchServer::StoreFailed(StoreResult result) {
    if (result == StoreResult::Unavailable) ++metrics_->storeErrors;
}

void MatchServer::CountMatches() {
    std::int64_t open = 0;
    for (const auto& [name, room] : rooms_) open += room->Joined() ? 0 : 1;
    metrics_->matchesOpen = open;
    metrics_->matchesRunning = static_cast<std::int64_t>(rooms_.size()) - open;
}

// --- Several servers ------------------------------------------------------------------

// The match of a stored record, both seats reserved for their tokens; nothing when the
// record does not hold.
std::unique_ptr<net::MatchRoom> MatchServer::RoomOf(const MatchRecord& record) const {
    auto match = std::make_unique<net::MatchRoom>(record.name, record.options, clock_);
    // A first game with no move yet has not started, or its clocks are still at nought: the
    // room waits for both players to be ready, as a new one does.
    const bool started = record.game > 1 || !record.moves.empty() || record.result;
    const bool creatorIsX = record.options.creatorPlaysX != (record.options.alternate && record.game % 2 == 0);
    const auto status = record.result ? net::GameStatus::Over : net::GameStatus::Playing;
    if (started && !match->Rules().Restore(record.game, status, creatorIsX, record.moves, record.clocks, record.result,
                                           record.creatorWins, record.joinerWins))
        return nullptr;
    for (const auto& [seat, token] : {std::pair{Seat::Creator, record.creatorToken}, std::pair{Seat::Joiner, record.joinerToken}})
        if (!token.empty()) match->Reserve(seat, token);
    return match;
}

bool MatchServer::Adopt(const MatchRecord& record) {
    if (Holds(record.name)) return true;
    auto room = std::make_unique<Room>();
    room->serial = nextRoomSerial_++;
    room->match = RoomOf(record);
    if (!room->match) return false;
    room->passwordHash = record.passwordHash;
    room->createdMs = record.createdMs;
    room->joinerToken = record.joinerToken;
    if (!record.creatorToken.empty()) room->awaySinceMs[Room::Index(Seat::Creator)] = Now();
    if (!record.joinerToken.empty()) room->awaySinceMs[Room::Index(Seat::Joiner)] = Now();
    Schedule(*room);
    rooms_.emplace(record.name, std::move(room));
    return true;
}

void MatchServer::Recheck(std::string_view name) {
    if (const auto it = rooms_.find(name); it != rooms_.end()) {
        MarkForReload(std::string(name), *it->second);
    }
}

std::vector<ConnectionId> MatchServer::Forget(std::string_view name) {
    std::vector<ConnectionId> players;
    const auto it = rooms_.find(name);
    if (it == rooms_.end()) return players;
    for (const auto& player : it->second->players)
        if (player) players.push_back(*player);
    for (const ConnectionId id : players)
        if (auto c = connections_.find(id); c != connections_.end()) {
            c->second->room.clear();
            WatchLobby(*c->second);
        }
    NoLongerOpen(*it->second);
    roomTimes_.Clear(it->first);
    rooms_.erase(it);
    return players;
}

void MatchServer::Shutdown() {
    for (auto& [name, room] : rooms_)
        for (const auto& player : room->players)
            if (player) outbox_.Send(*player, net::Encode(net::CancelledMsg{.hostStopped = true}));
    log_(fmt::format("stopping: {} matches and {} connections end", rooms_.size(), connections_.size()));
}

void MatchServer::Suspend() {
    std::size_t players = 0;
    for (auto& [name, room] : rooms_) {
        // The clocks as of now: the turn running at the stop is charged, the time until the
        // next start is not.
        if (const StoreResult r = store_.Save(RecordOf(*room)); r != StoreResult::Ok)
            log_(fmt::format("match '{}': the store did not take its clocks at the stop: {}", name, StoreResultName(r)));
        for (const auto& player : room->players) {
            if (!player) continue;
            outbox_.Close(*player, "the server restarts; resume with the token");
            ++players;
        }
    }
    log_(fmt::format("stopping: {} matches are kept for the next start; {} players resume then", rooms_.size(), players));
}

// --- Answers -------------------------------------------------------------------------

void MatchServer::Answer(Connection& c, const net::Message& message) { outbox_.Send(c.id, net::Encode(message)); }

void MatchServer::Refuse(Connection& c, net::ErrorCode code) { Refuse(c, code, std::string(net::ErrorText(code))); }

void MatchServer::Unavailable(Connection& c) {
    Refuse(c, net::ErrorCode::Unavailable, "the server cannot reach its match store now; nothing was kept, try again shortly");
}

void MatchServer::Refuse(Connection& c, net::ErrorCode code, std::string text) {
    metrics_->Refused(code);
    log_(fmt::format("connection {}: refused ({}): {}", c.id, net::ErrorCodeName(code), text));
    Answer(c, net::ErrorMsg{code, text});
    if (!net::IsFatal(code)) return;
    c.closing = true;
    outbox_.Close(c.id, std::move(text));
}

}  // namespace qel::server
