#pragma once
// The servers of one online service that a player may use, "host:port[,host:port...]":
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

namespace qel::net {

struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

class ServerList {
public:
    static constexpr std::size_t kMaxServers = 16;

    // Every address must be valid (spaces around commas are allowed); nothing otherwise,
    // with `error` naming the address at fault.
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
