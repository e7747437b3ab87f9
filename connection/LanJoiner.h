#pragma once
// The LAN joiner's client: it finds the host (the address typed, or the first host that
// announces itself), takes a seat with a join or with the token of a seat it held, and
// plays the match over its connection client.
#include "connection/ConnectionClient.h"
#include "connection/MatchClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qel {

class LanDiscovery;

class LanJoiner final : public MatchClient {
public:
    // How long a join with no address looks for a host announcing itself.
    static constexpr double kDiscoverSeconds = 4;

    LanJoiner(PlayerScreen& screen, ConnectionClient::MakeTransport make, ConnectionClient::Clock now);
    ~LanJoiner() override;

    // Joins the host at `address` ("host", "host:port", "[v6]:port"; defaultPort when it
    // names none) or, for an empty address, the first one found on the LAN. False when
    // the address is none.
    bool Join(const std::string& address, std::uint16_t defaultPort);
    // The host ("host:port") of the seat this program held at a LAN host when it last ran;
    // empty when it held none.
    static std::string KeptSeatAddress();
    // Takes that seat up again by itself. A host that is gone or no longer knows the seat
    // ends the attempt without a word, and the seat is forgotten. False when there is none.
    bool ResumeKeptSeat();

    void Poll() override;
    void OnBoard() override;
    void ToHost(const net::Message& message) override;
    void Leave() override;

    const ConnectionClient& Connection() const { return connection_; }

protected:
    int Link() const override { return connection_.Link(); }

private:
    void ConnectTo(const std::string& host, std::uint16_t port);
    void OnMessage(const net::Message& message);
    void GiveUp(const std::string& why);

    ConnectionClient::Clock now_;
    ConnectionClient connection_;
    std::unique_ptr<LanDiscovery> discovery_;
    double discoverUntil_ = -1;
    bool byItself_ = false;   // an attempt the player did not ask for
};

}  // namespace qel
