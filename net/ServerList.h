#pragma once
// The servers of one online service that a player may use, "address[,address...]", each
// "wss://host[:port]" (TLS, port 443 by default), "ws://host[:port]" or "host[:port]" (both
// plain WebSocket, the port given to Parse by default):
// several qel-server processes that share their matches. A connection goes to the current
// one; when it cannot be made or breaks, the next is tried, and a match resumes there with
// its token. After a whole round of failures the next try waits a little longer, so a
// player whose network is down does not hammer every server.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Transport.h"

namespace qel::net {

inline constexpr std::uint16_t kDefaultTlsPort = 443;
// The port of qel-server, and of a plain server address that names none.
inline constexpr std::uint16_t kDefaultServerPort = 8770;
// The DNS-SD service type a qel-server announces itself under on the local network
// (qel-server --announce), with the TXT records "path=/qel" and, with TLS, "tls=1".
inline constexpr const char* kServerServiceType = "_qel-server._tcp";

struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    Security security = Security::Plain;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// One address as Parse reads it; nothing when it is not one.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::uint16_t defaultPort);
// The address written back: "wss://host:port" or "host:port" ("[v6]:port").
std::string ToString(const ServerAddress& address);

class ServerList {
public:
    static constexpr std::size_t kMaxServers = 16;
    static constexpr std::size_t kMaxTextBytes = 1024;

    // Every address must be valid (spaces around commas are allowed) and the text at most
    // kMaxTextBytes; nothing otherwise, with `error` naming the address at fault. The one
    // reading of a server text: qel --server, the online menu's field, qel-loadtest.
    static std::optional<ServerList> Parse(std::string_view text, std::uint16_t defaultPort,
                                           std::string* error = nullptr);

    const ServerAddress& Current() const { return servers_[current_]; }
    const std::vector<ServerAddress>& servers() const { return servers_; }
    // The connection to the current server failed: the next one, and how long to wait first.
    std::chrono::milliseconds Failed();
    // A connection stood: the next failure starts a fresh round without waiting.
    void Connected();

private:
    explicit ServerList(std::vector<ServerAddress> servers) : servers_(std::move(servers)) {}

    std::vector<ServerAddress> servers_;
    std::size_t current_ = 0;
    std::size_t failuresInARow_ = 0;
};

}  // namespace qel::net
