#pragma once
// qel-server's lobby and matches, apart from the network: it is told of connections and
// their messages and answers through an outbox, so the same code runs behind the
// WebSocket server and in a test. It is the authority for every match it holds: each
// match is a net::MatchRoom (the shared match rules, both clocks, the seats and their
// tokens), kept in step with the match store after every change.
#include "net/MatchRoom.h"
#include "net/Transport.h"
#include "server/DeadlineQueue.h"
#include "server/MatchStore.h"
#include "server/PasswordWorker.h"
#include "server/Passwords.h"
#include "server/ServerLog.h"
#include "server/ServerMetrics.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qel::server {

using net::ConnectionId;

// What one bad client may cost everyone else.
struct ServerLimits {
    int createsPerConnection = 16;                 // over a connection's life
    int openMatchesPerAddress = 16;                // waiting in the lobby, created from one address (IPv6: its /64)
    std::size_t maxMatches = 20000;                // open and running together
    std::chrono::milliseconds lobbyIdle{60000};    // silent in no match this long: closed
    std::chrono::milliseconds abandonAfter{30000}; // a seat away this long is given up
    // A player away when its match closed hears for this long, on coming back with its
    // token, how the match ended (instead of a bare refusal); then the store forgets it.
    std::chrono::milliseconds keepEnded{300000};
};

class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void Send(ConnectionId id, std::string text) = 0;
    // One text for several connections (both players' `moved`), made once: an outbox that
    // can keep it shared does; the others get their own copy.
    virtual void SendShared(ConnectionId id, const net::SharedText& text) { Send(id, *text); }
    virtual void Close(ConnectionId id, std::string reason) = 0;
};

class MatchServer {
public:
    // Nothing is sent through `outbox` before the first call.
    MatchServer(MatchStore& store, Outbox& outbox, ServerLimits limits, net::MatchClock clock, Log log);
    ~MatchServer();

    void Opened(ConnectionId id, const std::string& peer);
    void Received(ConnectionId id, std::string_view text);
    void Closed(ConnectionId id, const std::string& reason);
    // Clocks that ran out, seats away too long, silent lobby connections, password
    // answers that waited their turn. Call it often (every few tens of milliseconds).
    void Tick();
    // What the store answered since the last call (see MatchStore::RunReplies): the answers
    // that waited for it go out, and what waited behind them runs; then all that was handed
    // to the store since the last call is sent (MatchStore::Flush). The loop calls it at the
    // end of every pass.
    void RunStoreReplies() {
        store_.RunReplies();
        store_.Flush();
    }
    // Tells every player that the server closes: their matches end here.
    void Shutdown();
    // Stops with every match kept in the store (a store on the disk, to be taken up again by
    // the next server): each player's connection is closed, to resume with its token.
    void Suspend();

    // For several servers on one store. Whether a match is played out here.
    bool Holds(std::string_view name) const { return rooms_.find(name) != rooms_.end(); }
    // Takes up a match another server held, from its stored record: every move again on the
    // board, both clocks, both seats with their tokens, away until their players come back
    // (the abandonment limit runs from now). False when the record does not hold.
    bool Adopt(const MatchRecord& record);
    // Lets go of a match another server has taken over (this one lost its clock): the room
    // goes, the store is left alone. Returns the connections of its players, to be closed
    // so that they resume where the match is now.
    std::vector<ConnectionId> Forget(std::string_view name);
    // What this server told of a match may not have reached everyone (the relay broke): it
    // is loaded again from the store and its players hear the stored state.
    void Recheck(std::string_view name);

    // From now on the figures an operator reads are kept in `metrics`.
    void Count(ServerMetrics& metrics) { metrics_ = &metrics; }

    std::size_t Matches() const { return rooms_.size(); }
    std::size_t Connections() const { return connections_.size(); }
    // Matches waiting to be loaded again after the store failed them.
    std::size_t Reloading() const;

private:
    struct Connection;
    struct Room;
    // What one address (an IPv6 /64) may do, over all its connections: its open matches,
    // and its wrong passwords, whose slow-down a new connection does not reset.
    struct Address {
        int connections = 0;
        int openMatches = 0;
        WrongPasswordBackoff backoff;
        std::int64_t answerNotBeforeMs = 0;   // its next join waits until then
        int checking = 0;                     // its passwords being checked now: one at a time
        std::int64_t lastWrongMs = 0;
    };
    Address& AddressOf(const Connection& c);
    void NoLongerOpen(Room& room);
    void ForgetIdleAddresses();

    void Dispatch(const net::Message& message, Connection& c);
    void Create(Connection& c, const net::CreateMsg& m);
    void List(Connection& c);
    void Join(Connection& c, const net::JoinMsg& m);
    void FinishJoin(Connection& c, const net::JoinMsg& m);
    void OpenRoom(Connection& c, const net::CreateMsg& m, std::string passwordHash);
    void SeatJoiner(Connection& c, const net::JoinMsg& m);
    void WrongPassword(Connection& c, const std::string& name);
    bool HandOverPassword(Connection& c, PasswordWorker::Job job, net::Message request);
    void PasswordsDone();
    void Resume(Connection& c, const net::ResumeMsg& m);
    void ComeBackLate(Connection& c, Room& room, net::Seat seat);
    void TellEnded(Connection& c, const std::string& token);
    void Cancel(Connection& c);
    void InMatch(Connection& c, const net::Message& message);

    // Stores what `out` changes and then sends it; nothing is sent when the store did not
    // take it: the room is then loaded again from the store before its next request. The
    // loop goes on meanwhile; whatever comes for the room waits until the store answered
    // (After), and `then` hears whether it was taken.
    void Deliver(Room& room, std::vector<net::Outgoing> out, std::function<void(bool)> then = {});
    void Stored(const std::string& name, std::uint64_t serial, StoreResult stored, const std::vector<net::Outgoing>& out,
                const std::function<void(bool)>& then);
    // Runs `work` now, or once the room's change on its way to the store is answered.
    void After(Room& room, std::function<void()> work);
    void RunWaiting(const std::string& name, std::uint64_t serial);
    Room* Same(const std::string& name, std::uint64_t serial);
    Connection* Find(ConnectionId id);
    void Send(Room& room, const std::vector<net::Outgoing>& out);
    enum class Reloaded { Ok, Unavailable, Gone };
    Reloaded Reload(const std::string& name);
    void MarkForReload(const std::string& name, Room& room);
    void ReloadDue();
    void EndGoneRoom(const std::string& name);
    void RemoveFromStore(const std::string& name);
    void RetryRemovals();
    bool IsStoredRepeat(const Room& room, const net::Message& message) const;
    std::unique_ptr<net::MatchRoom> RoomOf(const MatchRecord& record) const;
    MatchRecord RecordOf(const Room& room) const;
    void LeaveRoom(Connection& c);
    // The times that run out: a room's side to move, its seats away; a connection silent in
    // the lobby. Each is looked at when its time comes, not on every tick.
    void Schedule(const Room& room);
    void RoomTimeCame(const std::string& name, std::int64_t now);
    void WatchLobby(const Connection& c);
    void LobbyTimeCame(ConnectionId id, std::int64_t now);
    void PendingJoinsDue(std::int64_t now);
    // keepToken: the player stayed away too long, and may still come back to hear the end.
    void ReleaseSeat(Room& room, net::Seat seat, const char* why, bool keepToken = false);
    void CloseRoomIfEmpty(const std::string& name);
    void KeepEnds(const Room& room);
    bool StoreEnds(const std::string& name);
    void LogOver(const Room& room);

    void Answer(Connection& c, const net::Message& message);
    void Refuse(Connection& c, net::ErrorCode code, std::string text);
    // With the code's own text.
    void Refuse(Connection& c, net::ErrorCode code);
    void Unavailable(Connection& c);
    std::int64_t Now() const { return clock_(); }

    void StoreFailed(StoreResult result);
    void CountMatches();

    MatchStore& store_;
    Outbox& outbox_;
    ServerMetrics unread_;                 // the figures when nobody reads them
    ServerMetrics* metrics_ = &unread_;
    ServerLimits limits_;
    net::MatchClock clock_;
    Log log_;
    std::unordered_map<ConnectionId, std::unique_ptr<Connection>> connections_;
    std::map<std::string, std::unique_ptr<Room>, std::less<>> rooms_;
    // Requests whose password is being hashed or checked, by ticket.
    struct AwaitingPassword {
        ConnectionId id;
        std::string address;
        net::Message request;   // a CreateMsg or a JoinMsg
    };
    std::unordered_map<std::uint64_t, AwaitingPassword> awaitingPassword_;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t nextRoomSerial_ = 1;
    // Matches ended here whose removal the store did not take yet: tried again from Tick.
    std::map<std::string, std::int64_t, std::less<>> removals_;
    // Of matches closed here: the last state of each player away at the close, by token, to
    // be kept in the store before the match is removed from it.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>> endsToKeep_;
    std::set<std::string, std::less<>> reloads_;   // rooms that may have `reload` set
    DeadlineQueue<std::string> roomTimes_;
    DeadlineQueue<ConnectionId> lobbyTimes_;
    std::set<ConnectionId> pendingJoins_;   // connections whose join waits out its address's slow-down
    std::int64_t nextCountMs_ = 0;
    std::unordered_map<std::string, Address> addresses_;
    std::int64_t nextAddressSweepMs_ = 0;
    PasswordWorker passwords_;   // last: its threads stop before the rest goes
};

}  // namespace qel::server
