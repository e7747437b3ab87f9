#pragma once
// Where qel-server keeps its matches: the lobby of open matches and the record of every
// match it holds. The server's matches live behind this interface so that one process
// can keep them in memory and several processes can share them in a database. Every call
// is one atomic step on the stored data: two servers racing for the same seat or the same
// move number see exactly one of them succeed.
#include "net/Protocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qel::server {

// Everything a server needs to take a match up again: the lobby data, both seats and the
// current game. Tokens are the players' reconnect secrets; the password is only a hash.
struct MatchRecord {
    std::string name;
    std::string passwordHash;      // libsodium's crypto_pwhash_str text; empty: no password
    net::MatchOptions options;     // the creator's choice
    std::string creatorToken;
    std::string joinerToken;       // empty while the match waits in the lobby
    std::int64_t createdMs = 0;    // wall-clock milliseconds; the lobby lists oldest first
    int game = 1;                  // number of the current game, from 1
    std::vector<net::MoveRecord> moves;   // of the current game, in order: moves[i].n == i + 1
    net::Clocks clocks;            // of the current game
    std::optional<net::GameResult> result;   // of the current game, once it is over
    int creatorWins = 0;
    int joinerWins = 0;

    bool IsOpen() const { return joinerToken.empty(); }
    friend bool operator==(const MatchRecord&, const MatchRecord&) = default;
};

enum class StoreResult {
    Ok,
    NameTaken,        // Create: a match of that name exists (open or running)
    NoSuchMatch,
    MatchFull,        // Join: the second seat is taken
    StaleMove,        // ApplyMove: another game, or not the next move number
    GameOver,         // ApplyMove: the current game has a result
    Unavailable,      // the store cannot be reached, or did not confirm in time: nothing may be told
};

// Thrown by the reading calls (ListOpen, Load, LoadByToken) when the store cannot answer:
// "no match" and "the store is out" must never look alike to a player.
class StoreUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
std::string_view StoreResultName(StoreResult result);
// Whether `stored` holds what a save of `record` would overwrite unseen (see Save).
bool HasGonePast(const MatchRecord& stored, const MatchRecord& record);

class MatchStore {
public:
    virtual ~MatchStore() = default;

    // Opens a new match in the lobby; record.joinerToken must be empty.
    virtual StoreResult Create(const MatchRecord& record) = 0;
    // Up to `limit` matches still waiting for a second player, oldest first. Throws
    // StoreUnavailable, as do both loads.
    virtual std::vector<net::MatchSummary> ListOpen(std::size_t limit) = 0;
    // The whole record, by name or by either player's token; nothing when there is none
    // (or the stored one is damaged).
    virtual std::optional<MatchRecord> Load(std::string_view name) = 0;
    virtual std::optional<MatchRecord> LoadByToken(std::string_view token) = 0;
    // Takes the second seat of an open match. The password is checked by the caller
    // against the hash from Load before: the store never sees a password.
    virtual StoreResult Join(std::string_view name, std::string_view joinerToken) = 0;
    // Removes a match for good: cancelled in the lobby, or ended.
    virtual StoreResult Remove(std::string_view name) = 0;
    // Replaces the record of an existing match (a new game, a result, clocks, wins). Refused
    // with StaleMove when the stored match has gone past the record: it is in another game
    // than the record's (or the one before it, ended), or has more moves or a result the
    // record lacks. So a server never overwrites a move or a result another server stored
    // after it read the record; it loads again and decides again.
    virtual StoreResult Save(const MatchRecord& record) = 0;
    // Appends one move to the current game and sets the clocks after it, only when `game`
    // is the current game, it has no result and move.n is the next move number.
    virtual StoreResult ApplyMove(std::string_view name, int game, const net::MoveRecord& move,
                                  const net::Clocks& clocks) = 0;
    // The same two changes answered later, so the caller's loop goes on while the store
    // works: `then` runs with the result on the thread that calls RunReplies (a store that
    // answers at once runs it before returning). The calls are handed to the store in the
    // order they are made.
    using Then = std::function<void(StoreResult)>;
    virtual void SaveThen(const MatchRecord& record, Then then) { then(Save(record)); }
    virtual void ApplyMoveThen(std::string_view name, int game, const net::MoveRecord& move, const net::Clocks& clocks,
                               Then then) {
        then(ApplyMove(name, game, move, clocks));
    }
    // Runs the `then` of every call answered since the last time; the loop that made the
    // calls runs it whenever the store's wake-up (see the stores that have one) told it to.
    virtual void RunReplies() {}
    // Sends what was handed over since the last time: the loop calls it once a pass, so all
    // of a pass goes to the store together.
    virtual void Flush() {}
    // How many matches the store holds, open or running.
    virtual std::size_t Count() = 0;

    // --- After a match closed -----------------------------------------------------------
    // What a player away when its match closed is told on coming back with its token: the
    // last `state` its seat had (a protocol text), kept by that token for `keep` and then
    // forgotten by the store itself, so nothing grows without end. A second keep of a token
    // replaces the first.
    virtual StoreResult KeepEnded(std::string_view token, std::string_view state, std::chrono::milliseconds keep) = 0;
    // That text, while it is kept; nothing for a token of no closed match. Throws
    // StoreUnavailable, as the loads do.
    virtual std::optional<std::string> LoadEnded(std::string_view token) = 0;
    // False while the store is known to be out of reach: calls then fail at once instead of
    // waiting for a time-out each, until the store's own watch finds it back.
    virtual bool Reachable() { return true; }

    // --- Several servers on one store -------------------------------------------------
    // A store of one process has no other servers: it always gives the clock and has no
    // one to relay to, which is what these defaults do.

    // The right to run a match's clocks and decide its time-outs and abandonment, held by
    // one server at a time: taken when free or when its holder died, and kept while this
    // process lives (the store renews it); false while another live server holds it.
    // Released, also by a clean stop, so another server takes over at once.
    virtual bool HoldClock(std::string_view /*name*/) { return true; }
    virtual void ReleaseClock(std::string_view /*name*/) {}
    // Some of the matches whose clock no live server holds (their server died, and no player
    // came back to take them up elsewhere), a few at a time across calls: the caller takes
    // them up so that the abandonment rule ends them.
    virtual std::vector<std::string> Unheld(std::size_t /*limit*/) { return {}; }
    // Those of `names` whose clock nobody holds now, asked all at once: the ones worth a
    // HoldClock (a store of one process holds every clock itself).
    virtual std::vector<std::string> Unheld(const std::vector<std::string>& names) { return names; }

    // What happened in a match, told to the other servers that hold one of its players (a
    // move applied, a player gone or back, a new game), as a text of the sender's choice.
    // The handler runs on a thread of the store; it hears the matches followed, never what
    // this store itself relayed. An empty text says relayed texts may have been lost (the
    // store's link to the others broke and is back): load the match again. Once OnRelay
    // returns, the handler it replaced is not running and is never called again, so its
    // owner may go after OnRelay(nullptr).
    using RelayHandler = std::function<void(const std::string& name, const std::string& text)>;
    virtual void OnRelay(RelayHandler /*handler*/) {}
    // From its return on, the match's relayed texts are heard.
    virtual void Follow(std::string_view /*name*/) {}
    virtual void Unfollow(std::string_view /*name*/) {}
    // False when the text could not be handed to the others, or no other server hears the match.
    virtual bool Relay(std::string_view /*name*/, std::string_view /*text*/) { return true; }
    // The same answered later, as SaveThen; `then` may be empty. Texts relayed this way go
    // out in the order they were handed over.
    virtual void RelayThen(std::string_view name, std::string_view text, std::function<void(bool)> then) {
        const bool relayed = Relay(name, text);
        if (then) then(relayed);
    }
};

}  // namespace qel::server
