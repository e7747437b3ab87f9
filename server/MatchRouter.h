#pragma once
// Between the WebSocket server and the MatchServer of one of several qel-server processes on
// one shared store. Each match is played out in one process, its home: the one that holds
// its clock. A player connected to another process is served through the match's relay: that
// process passes the player's messages on to the home and the home's answers back, so the
// home's MatchServer sees the player as one more connection and the rules run in one place.
// When a home dies its clock lapses; the first process that needs the match (a player
// resuming there with a token, a player it was passing on, or its sweep for matches nobody
// holds) takes the clock, builds the match again from the store with every move and both
// clocks, and its own players go on there as if they had resumed.
#include "server/MatchServer.h"
#include "server/MatchStore.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qel::server {

class MatchRouter final : public Outbox {
public:
    // `network` reaches this process's own connections. The router owns the server it
    // serves, which answers through it, so neither can outlive the other.
    MatchRouter(MatchStore& store, Outbox& network, ServerLimits limits, net::MatchClock clock, Log log);
    ~MatchRouter() override;
    MatchRouter(const MatchRouter&) = delete;
    MatchRouter& operator=(const MatchRouter&) = delete;

    // This process's own connections, from the network loop.
    void Opened(ConnectionId id, const std::string& peer);
    void Received(ConnectionId id, std::string_view text);
    void Closed(ConnectionId id, const std::string& reason);
    // What the store answered since the last call: see MatchServer::RunStoreReplies.
    void RunStoreReplies();
    // The server's time, and the look-out for homes that died.
    void Tick();
    // Lets this process's players go and hands its clocks back. From then on whatever still
    // arrives, from the network loop or the relay, is left aside.
    void Shutdown();
    // The figures an operator reads of this process's server.
    void Count(ServerMetrics& metrics) { server_.Count(metrics); }

    // The server's answers: to a connection here, or through the relay to another process.
    void Send(ConnectionId id, std::string text) override;
    void Close(ConnectionId id, std::string reason) override;

    // Whether a match is played out in this process.
    bool Holds(std::string_view name);

private:
    struct PassedOn {  // a connection here whose match lives in another process
        std::string name;
        std::string entry;  // the join or resume that led there, for a takeover without a token
    };
    struct Visitor {  // a connection of another process whose match lives here
        std::string process;
        ConnectionId id;
        std::string name;
    };

    template <class Work>
    void Serialized(Work work);
    void RunRelayed();
    void RunRelayedIfFree();
    void ReceivedHere(ConnectionId id, std::string_view text);
    void ClosedHere(ConnectionId id, const std::string& reason);
    void Relayed(const std::string& name, const std::string& text);
    void HandleRelayed(const std::string& name, const std::string& text);
    void FromAProxy(const std::string& name, const std::string& kind, const std::string& from, ConnectionId id,
                    const std::string& peer, const std::string& text);
    void FromTheHome(const std::string& kind, ConnectionId id, const std::string& text);
    std::optional<std::string> MatchOf(const net::Message& message);
    void Create(ConnectionId id, const std::string& name, std::string_view text);
    bool MakeHome(const std::string& name);
    void PassOn(ConnectionId id, const std::string& name, std::string_view text);
    bool TellHome(const std::string& name, const char* kind, ConnectionId id, std::string_view text);
    void Unavailable(ConnectionId id);
    void TakeOverDeadHomes();
    void ForgetClosedRooms();
    void StopFollowingIfUnused(const std::string& name);
    void LetGoOfDeadVisitors();
    void TakeUpUnheldMatches();
    static std::string LifeName(const std::string& process);
    bool IsAlive(const std::string& process);
    void RememberToken(ConnectionId id, std::string_view text);

    MatchStore& store_;
    Outbox& network_;
    net::MatchClock clock_;
    Log log_;
    const std::string process_;  // this process's name on the relay
    // The network loop and the relay's thread take turns: the server is never called twice
    // at once. Send and Close run inside a server call, so under it already.
    std::mutex mutex_;
    bool stopped_ = false;  // under mutex_
    std::mutex relayedMutex_;
    std::deque<std::pair<std::string, std::string>> relayed_;  // match, text: waiting for the lock

    std::unordered_map<ConnectionId, std::string> peers_;   // every connection here, and its address
    std::unordered_map<ConnectionId, std::string> tokens_;  // the last token a connection here was given
    std::map<ConnectionId, PassedOn> passedOn_;
    std::unordered_map<ConnectionId, Visitor> visitors_;  // by the id the server knows them by
    std::map<std::pair<std::string, ConnectionId>, ConnectionId> visitorIds_;  // (process, its id) -> ours
    ConnectionId nextVisitorId_;
    std::set<std::string, std::less<>> homes_;  // matches whose clock this process holds
    std::int64_t nextLookOutMs_ = 0;
    // Last, so it is made when everything it may reach through this outbox is there, and
    // goes first.
    MatchServer server_;
};

}  // namespace qel::server
