#pragma once
// The LAN host's client: it listens for one joiner, keeps the match in a net::MatchRoom
// and serves its own player in-process exactly as the joiner is served over the network,
// so both players see the messages of docs/protocol.md and check them with the same
// rules. A joiner whose connection breaks keeps its seat for kSeatSeconds.
#include "connection/MatchClient.h"
#include "net/MatchRoom.h"
#include "net/Transport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace qel {

class LanDiscovery;

class LanHost final : public MatchClient {
public:
    using Clock = std::function<double()>;   // seconds on a steady clock
    // The match's options, read when the opponent arrives (the menu may change until then).
    using ReadOptions = std::function<net::MatchOptions()>;

    static constexpr double kSeatSeconds = 30;

    LanHost(PlayerScreen& screen, ReadOptions options, Clock now);
    ~LanHost() override;

    // Listens on the port (0: the system picks one) and, when announce, says so on the
    // LAN. False, with the reason logged, when the port cannot be had.
    bool Start(std::uint16_t port, bool announce);
    std::uint16_t Port() const;

    void Poll() override;
    void OnBoard() override;
    void ToHost(const net::Message& message) override;
    void Leave() override;

private:
    void OnMessage(net::ConnectionId id, const std::string& text);
    void OnUnseatedMessage(net::ConnectionId id, const net::Message& message);
    void OnClosed(net::ConnectionId id, const std::string& why);
    void SeatJoiner(net::ConnectionId id, bool resumed);
    void ComeBackLate(net::ConnectionId id);
    void Dispatch(const std::vector<net::Outgoing>& out);
    void RefuseAndClose(net::ConnectionId id, net::ErrorCode code, std::string detail);
    void JoinerGone();

    ReadOptions options_;
    Clock now_;
    std::unique_ptr<net::WsServer> server_;
    std::unique_ptr<net::MatchRoom> room_;
    std::optional<net::ConnectionId> joiner_;
    std::set<net::ConnectionId> unseated_;
    double joinerLostAt_ = -1;
    bool ready_ = false;   // this player's board shows
    std::unique_ptr<LanDiscovery> discovery_;
};

}  // namespace qel
