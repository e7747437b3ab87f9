#pragma once
// The options of qel-server.
#include "server/MatchServer.h"
#include "server/RedisConnection.h"
#include "net/ServerList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qel::server {

inline constexpr std::uint16_t kDefaultPort = net::kDefaultServerPort;

struct ServerCommandLine {
    std::string bind = "0.0.0.0";
    std::uint16_t port = kDefaultPort;   // 0: the system picks one (printed at start)
    int maxConnections = 1024;
    int connectionsPerAddress = 8;
    int idleSeconds = 30;                // silence (no pong either) before the transport closes
    ServerLimits limits;
    std::string redis;                   // HOST:PORT of a Redis shared with other servers; empty: memory
    std::string tlsCert;                 // PEM chain; with tlsKey, wss:// is served (plain stays for local peers)
    std::string tlsKey;
    std::vector<std::string> allowedOrigins;   // the web pages (Origin) that may connect
    std::string state;                   // the memory store's folder; empty: the default one
    bool noState = false;                // the memory store keeps no file: a restart ends every match
    std::uint16_t adminPort = 0;         // /healthz and /metrics on a port of their own too; 0: none
    std::string adminBind = "127.0.0.1";
    std::string redisAuthFile;           // "password" or "user password" on its first line
    bool announce = false;               // announce the server on the local network (DNS-SD)
    bool help = false;
    bool version = false;
};

// Where the memory store keeps its matches without --state: systemd's StateDirectory,
// else $XDG_STATE_HOME/qel-server, else ~/.local/state/qel-server. `env` reads a variable
// (nullptr when unset). Empty when none of them is set.
std::string DefaultStateFolder(const std::function<const char*(const char*)>& env);

// The --redis address with its AUTH: from --redis-auth-file (first line "PASSWORD" or
// "USER PASSWORD"), else from QEL_REDIS_USER and QEL_REDIS_PASSWORD through `env`. Throws
// std::invalid_argument when the file cannot be read or holds no password.
RedisAddress RedisAddressOf(const ServerCommandLine& c, const std::function<const char*(const char*)>& env);

// Throws std::invalid_argument with a message for the user on a bad option.
ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args);
std::string ServerUsageText();
std::string ServerVersionText();   // the version, the copyright and the licence

}  // namespace qel::server
