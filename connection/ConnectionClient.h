#pragma once
// One player's connection to a match host (a LAN host or a match server), over whatever
// Transport the platform gives: it opens the connection, hands on what the host says,
// keeps the seat's token where a restarted program finds it, and once a seat is held it
// takes a broken connection up again for as long as the host keeps the seat. The LAN
// joiner and the online client each own one; what to say on opening and what a failure
// means is theirs.
#include "net/Protocol.h"
#include "net/Transport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qel {

class ConnectionClient {
public:
    using MakeTransport = std::function<std::unique_ptr<net::Transport>()>;
    using Clock = std::function<double()>;   // seconds on a steady clock

    // How long a dropped player keeps its seat.
    static constexpr double kSeatSeconds = 30;
    // How long a held seat's connection is tried again: longer than the seat is kept, since
    // the host may notice a silent link up to its own silence limit (30 s) after this player
    // did, and after the seat's time it still tells a player that comes back how the game
    // ended, which the player must hear rather than guess.
    static constexpr double kRetrySeconds = 2 * kSeatSeconds + 10;

    // tokenKey: the preference that keeps the seat's token ("host:port token").
    ConnectionClient(std::string tokenKey, MakeTransport make, Clock now);
    ~ConnectionClient();

    struct Event {
        enum class Kind {
            Opened,     // the connection stands: say hello
            Message,    // one message of the host, in `message`
            Broken,     // the host sent what is no message (`why`); the connection is closed
            Lost,       // the connection ended with no seat held (`why`)
            Retrying,   // a held seat's connection broke or a retry failed (`first`: it just broke)
            GaveUp,     // the seat's connection did not come back in time (`why`)
        };
        Kind kind = Kind::Message;
        net::Message message;
        std::string why;
        bool first = false;
        net::Failure failure = net::Failure::None;   // Lost before the connection stood: what failed
    };
    // Connects to host:port; `token` (may be empty) is the seat to take up there.
    void Open(const std::string& host, std::uint16_t port, net::Security security, std::string token);
    // The token kept for a seat at that host when this program last held one; empty if none.
    std::string KeptToken(const std::string& host, std::uint16_t port, net::Security security) const;
    // Where the next attempt of a retry goes, and how long it waits first (the online
    // client moves to the next server of its list).
    void RetryAt(const std::string& host, std::uint16_t port, net::Security security, double pauseSeconds);
    void Send(const net::Message& message);
    void Close();
    // What happened since the last call; a due retry is made here.
    std::vector<Event> Poll();

    // The host gave this player a seat with its token: kept, and a broken connection from
    // now on is retried.
    void Seated(const std::string& token);
    // The token is no good: the next attempt joins afresh.
    void DropToken() { token_.clear(); }
    // The seat was left on purpose: nothing to take up again, now or after a restart.
    void ForgetToken();
    const std::string& Token() const { return token_; }
    bool IsOpen() const { return open_; }
    // Which connection stands: a number that grows with every connection opened, 0 while
    // none is open. What was sent on an earlier one may have been lost with it.
    int Link() const { return open_ ? links_ : 0; }
    // A connection is being made, or stands.
    bool IsActive() const { return transport_ != nullptr; }
    bool IsSeated() const { return seated_; }
    bool IsRetrying() const { return retryUntil_ >= 0; }
    // The standing connection runs over TLS, to this address.
    bool IsSecure() const { return secure_; }
    const std::string& Address() const { return address_; }
    const std::string& Host() const { return host_; }
    std::uint16_t Port() const { return port_; }

private:
    void OnClosed(const std::string& why, net::Failure failure, std::vector<Event>& events);

    std::string tokenKey_;
    MakeTransport make_;
    Clock now_;
    std::unique_ptr<net::Transport> transport_;
    std::string host_;
    std::uint16_t port_ = 0;
    net::Security security_ = net::Security::Plain;
    bool secure_ = false;
    std::string address_;
    std::string token_;
    bool open_ = false;
    int links_ = 0;
    bool seated_ = false;
    double retryUntil_ = -1;
    double nextAttemptAt_ = -1;
};

// The transport of this build: a WebSocket client.
std::unique_ptr<net::Transport> MakeWsTransport();
double SteadySeconds();

}  // namespace qel
