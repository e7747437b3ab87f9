#pragma once
// The match connection layer of qel: hosting a LAN match (Create game) and joining one
// (Join), the two match helpers, the shared statics of a network game (isNetHost,
// isNetClient, isNetGameStart), both clocks, and the other side's dominoes delivered to
// the play screen through SetNewDomino. It lives on one object, "Glb_NetManager", kept
// across scenes. The network runs on the transport's own thread; Update reads its events
// once a frame, so no frame ever waits on the network.
//
// The host keeps the match in a net::MatchRoom and serves its own player in-process like
// the joiner: both players see exactly the messages of docs/protocol.md, and both check
// them with the same net::Match.
#include "engine/GameObject.h"
#include "twoplayer/MatchConnection.h"
#include "twoplayer/OnlineLobby.h"
#include "net/ServerList.h"
#include "net/Match.h"
#include "net/MatchRoom.h"
#include "net/Protocol.h"
#include "net/Transport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace qel {

class LanDiscovery;

// A plain Behaviour: its network state cannot be copied, and the one object is never
// instantiated from a template.
class LnNetConnection : public engine::Behaviour, public MatchConnection, public OnlineLobby::Client {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<LnNetConnection>(); }

    static constexpr std::uint16_t kDefaultPort = 7777;
    // The port for hosting and joining (--port N).
    static inline std::uint16_t port = kDefaultPort;
    // qel-server's port when the server address names none.
    static constexpr std::uint16_t kDefaultServerPort = 8770;
    // How long a dropped joiner keeps its seat, and how long it tries to get it back.
    static constexpr double kReconnectSeconds = 30;
    // How long Join with an empty address looks for a host announcing itself.
    static constexpr double kDiscoverSeconds = 4;

    // The layer's object, made (and registered as the current MatchConnection) on first use.
    static LnNetConnection& Ensure();

    LnNetConnection();
    ~LnNetConnection() override;

    void Update() override;
    void OnDestroy() override;

    void OnHostButton() override;
    void OnJoinButton() override;
    void Disconnect() override;
    void OnBoard() override;
    void SendMove(const QELDomino& domino) override;
    void AskNewGame() override;
    void Resign() override;

    // The online menu's requests to qel-server (LnNetConnectionOnline.cpp).
    void SendCreate(const std::string& name, const std::string& password) override;
    void SendList() override;
    void SendJoin(const std::string& name, const std::string& password) override;
    void Leave() override;

private:
    // Host.
    void StartHost();
    void PollHost();
    void OnHostMessage(net::ConnectionId id, const std::string& text);
    void OnUnseatedMessage(net::ConnectionId id, const net::Message& message);
    void SeatJoiner(net::ConnectionId id, bool resumed);
    void Dispatch(const std::vector<net::Outgoing>& out);
    void RefuseAndClose(net::ConnectionId id, net::ErrorCode code, std::string detail);
    net::MatchOptions OptionsFromMenu() const;
    // Client.
    void StartClient();
    void ConnectTo(const std::string& host, std::uint16_t hostPort);
    void PollClient();
    void OnClientLost(const std::string& why);
    void Reconnect();
    void GiveUpClient(const std::string& why);
    // A new connection to hostName_:hostPort_, for a LAN host or a match server alike.
    void OpenClientToHost();
    // Both: what the host says, applied to this player's screen.
    void ToHost(const net::Message& message);
    void Receive(const net::Message& message);
    void ReceiveState(const net::StateMsg& state);
    void ReceiveMoved(const net::MovedMsg& moved);
    void ApplyMoved(const net::MovedMsg& moved);
    void ReceiveOver(const net::OverMsg& over);
    void OpponentArrived(int localWins, int opponentWins);
    void SetVictories();
    void ApplyMatchSettings(const net::MatchOptions& options, net::Side you);
    void SyncBoard();
    void ShowResult(const net::GameResult& result, bool announce);
    void UpdateClocks();
    void HostIsBroken(const std::string& why);
    void EndSession();
    bool IsOnBoard() const;
    std::string TokenKey() const;
    // "host:port " (LAN, ws://) or "wss://host:port ": what a kept token starts with.
    std::string SeatPrefix() const;
    void KeepToken();
    // Online (LnNetConnectionOnline.cpp).
    void OnlineRequest(net::Message request);
    void ConnectOnline();
    void ResumeKeptOnlineSeat();
    void OnOnlineOpened();
    void OnOnlineLost(const std::string& why);
    bool ReceiveLobby(const net::Message& message);
    // A create or join with a password, to go over a plain connection that leaves the local
    // network: refused with the reason shown, and true; false when it may be sent.
    bool HoldBackExposedPassword(const net::Message& request);
    // The stored (or --server) list of servers; false, with the reason logged, when it is wrong.
    bool ReadServerList();
    void UseCurrentServer();

    enum class Role { None, Host, Client, Online };
    Role role_ = Role::None;

    std::unique_ptr<net::WsServer> server_;
    std::unique_ptr<net::MatchRoom> room_;
    std::optional<net::ConnectionId> joiner_;
    std::set<net::ConnectionId> unseated_;
    double joinerLostAt_ = -1;
    bool hostReady_ = false;
    std::string hostInfo_;

    std::unique_ptr<net::WsClient> client_;
    std::string hostName_;
    std::uint16_t hostPort_ = kDefaultPort;
    net::Security hostSecurity_ = net::Security::Plain;
    bool clientSecure_ = false;     // the standing connection runs over TLS
    std::string clientAddress_;     // and the address it reached
    bool clientSeated_ = false;    // the host gave us a seat at least once
    bool clientOpen_ = false;      // the connection stands now
    double reconnectUntil_ = -1;
    double nextAttemptAt_ = -1;
    double discoverUntil_ = -1;
    std::string token_;
    std::optional<net::Message> pendingRequest_;   // a lobby request waiting for its connection
    bool onlineOpened_ = false;
    // The servers of the online service, tried in turn: a lobby request or a seat's
    // reconnection goes on with the next one when a connection fails.
    std::optional<net::ServerList> servers_;
    std::size_t lobbyTries_ = 0;   // servers tried for the waiting lobby request
    bool triedKeptSeat_ = false;

    // This player's view of the match, rebuilt from every state and checked on every move.
    std::unique_ptr<net::Match> view_;
    net::Side you_ = net::Side::X;
    bool opponentPresent_ = false;
    bool moveInFlight_ = false;   // our OK is on its way; the host has not confirmed it yet
    int boardGame_ = 0;           // the game the play screen shows
    int turnResyncFrames_ = 0;    // frames in which a starting helper may still reset the turn
    std::unique_ptr<LanDiscovery> discovery_;
};

}  // namespace qel
