#pragma once
// The match connection layer of qel, on one object ("Glb_NetManager") kept across
// scenes: it answers the two-player menus and the play screen (MatchConnection,
// OnlineLobby::Client), starts the client of the role the player chose (LanHost,
// LanJoiner, OnlineClient) and feeds it once a frame, so no frame ever waits on the
// network. The screens say what they show; a player who goes anywhere else has left
// the match.
#include "connection/MatchClient.h"
#include "connection/MenuLobby.h"
#include "connection/PlayScreen.h"
#include "engine/GameObject.h"
#include "twoplayer/MatchConnection.h"
#include "twoplayer/OnlineLobby.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel {

class LanHost;
class OnlineClient;

// A plain Behaviour: its network state cannot be copied, and the one object is never
// instantiated from a template.
class LnNetConnection : public engine::Behaviour, public MatchConnection, public OnlineLobby::Client {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<LnNetConnection>(); }

    static constexpr std::uint16_t kDefaultPort = 7777;
    // The port for hosting and joining (--port N).
    static inline std::uint16_t port = kDefaultPort;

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
    void Showing(Screen screen) override;

    void SendCreate(const std::string& name, const std::string& password) override;
    void SendList() override;
    void SendJoin(const std::string& name, const std::string& password) override;
    void Leave() override;
    void ServerChanged() override;

private:
    enum class Role { None, Host, Joiner, Online };
    void StartHost();
    void StartJoiner();
    void ResumeKeptLanSeat();
    void OnlineRequest(net::Message request);
    OnlineClient* StartOnline();
    void EndSession();
    bool InMatchPart() const;

    Role role_ = Role::None;
    std::unique_ptr<MatchClient> client_;
    LanHost* host_ = nullptr;        // client_ as the LAN host
    OnlineClient* online_ = nullptr; // client_ as the online client
    std::string hostAddresses_;   // where the opponent connects, while hosting
    Screen shown_ = Screen::Other;
    bool triedKeptSeat_ = false;
    bool triedKeptLanSeat_ = false;
    PlayScreen screen_;
    MenuLobby lobby_;
};

}  // namespace qel
