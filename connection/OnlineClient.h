#pragma once
// The online client: the online menu's requests to qel-server (create, list, join) go on
// a connection opened for them; once a seat is held the match runs as a LAN joiner's
// does, and a broken connection takes the seat up again with its token on the next
// server of the list (the servers of one service share their matches).
#include "connection/ConnectionClient.h"
#include "connection/LobbyScreen.h"
#include "connection/MatchClient.h"
#include "net/ServerList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qel {

class OnlineClient final : public MatchClient {
public:
    static constexpr std::uint16_t kDefaultServerPort = net::kDefaultServerPort;
    static constexpr const char* kTokenKey = "OnlineResume";
    // What a stopping server's close says (docs/protocol.md).
    static constexpr const char* kServerStops = "this server stops";

    OnlineClient(PlayerScreen& screen, LobbyScreen& lobby, ConnectionClient::MakeTransport make, ConnectionClient::Clock now);
    ~OnlineClient() override;

    // The servers, from the menu's address text ("host[:port]", comma-separated). False,
    // with the reason logged, when the text names none.
    bool UseServers(const std::string& addresses);
    // A lobby request, sent as soon as a connection stands.
    void Request(net::Message request);
    // The seat this program held when it last ran, on one of the servers: taken up again.
    // False when there is none.
    bool ResumeKeptSeat();

    void Poll() override;
    void OnBoard() override;
    void ToHost(const net::Message& message) override;
    void Leave() override;
    // Leave, and forget the seat: nothing to take up again after a restart.
    void LeaveForGood();

    const ConnectionClient& Connection() const { return connection_; }

protected:
    int Link() const override { return connection_.Link(); }
    bool WillSendAgain() const override { return retry_ && std::holds_alternative<net::MoveMsg>(*retry_); }

private:
    void Connect();
    void OnOpened();
    void SendRequest(const net::Message& request);
    void OnMessage(const net::Message& message);
    bool ReceiveLobby(const net::Message& message);
    void OnLobbyLost(const std::string& why, net::Failure failure);
    void OnRetrying();
    void Sent(const net::Message& request);
    void TryLater();
    void Settle(const net::Message& message);
    bool KeepsRetry(const net::StateMsg& state) const;

    LobbyScreen& lobby_;
    ConnectionClient connection_;
    std::optional<net::ServerList> servers_;
    std::string serversText_;               // as the player gave them
    std::optional<net::Message> pending_;   // a lobby request waiting for its connection
    bool opened_ = false;                   // the lobby connection stood at least once
    std::size_t lobbyTries_ = 0;            // servers tried for the waiting request
    std::string resumeToken_;               // a kept seat's token, for the first connection
    // The server could not keep a request now ('unavailable'): the last one goes again after
    // a pause that doubles up to 5 s, unless an answer that settles it comes first.
    ConnectionClient::Clock now_;
    std::optional<net::Message> last_, retry_;
    double retryAt_ = 0;
    double retryPause_ = 0.5;
};

}  // namespace qel
