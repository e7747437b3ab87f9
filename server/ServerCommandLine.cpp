#include "server/ServerCommandLine.h"

#include "server/RedisConnection.h"
#include "net/WholeNumber.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qel::server {

ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args) {
    ServerCommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(fmt::format("{} needs a value", a));
            return args[++i];
        };
        if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--version") c.version = true;
        else if (a == "--port") c.port = static_cast<std::uint16_t>(net::ParseWholeOption(a, value(), 0, 65535));
        else if (a == "--bind") c.bind = value();
        else if (a == "--max-connections") c.maxConnections = static_cast<int>(net::ParseWholeOption(a, value(), 1, 1'000'000));
        else if (a == "--connections-per-address") c.connectionsPerAddress = static_cast<int>(net::ParseWholeOption(a, value(), 1, 1'000'000));
        else if (a == "--open-matches-per-address")
            c.limits.openMatchesPerAddress = static_cast<int>(net::ParseWholeOption(a, value(), 1, 1'000'000));
        else if (a == "--max-matches") c.limits.maxMatches = static_cast<std::size_t>(net::ParseWholeOption(a, value(), 1, 1'000'000));
        else if (a == "--idle-seconds") c.idleSeconds = static_cast<int>(net::ParseWholeOption(a, value(), 1, 86400));
        else if (a == "--lobby-idle-seconds") c.limits.lobbyIdle = std::chrono::seconds(net::ParseWholeOption(a, value(), 1, 86400));
        else if (a == "--abandon-seconds") c.limits.abandonAfter = std::chrono::seconds(net::ParseWholeOption(a, value(), 1, 86400));
        else if (a == "--state") {
            c.state = value();
            if (c.state.empty()) throw std::invalid_argument("--state needs a folder");
        }
        else if (a == "--no-state") c.noState = true;
        else if (a == "--admin-port") c.adminPort = static_cast<std::uint16_t>(net::ParseWholeOption(a, value(), 1, 65535));
        else if (a == "--admin-bind") c.adminBind = value();
        else if (a == "--redis-auth-file") c.redisAuthFile = value();
        else if (a == "--redis") {
            c.redis = value();
            try {
                RedisAddress::Parse(c.redis);
            } catch (const std::invalid_argument& e) {
                throw std::invalid_argument(fmt::format("--redis: {}", e.what()));
            }
        }
        else if (a == "--tls-cert") c.tlsCert = value();
        else if (a == "--tls-key") c.tlsKey = value();
        else if (a == "--allow-origin") c.allowedOrigins.push_back(value());
        else throw std::invalid_argument(fmt::format("unknown option '{}' (see --help)", a));
    }
    if (c.tlsCert.empty() != c.tlsKey.empty()) throw std::invalid_argument("--tls-cert and --tls-key go together");
    if (c.noState && !c.state.empty()) throw std::invalid_argument("--state and --no-state exclude each other");
    return c;
}

RedisAddress RedisAddressOf(const ServerCommandLine& c, const std::function<const char*(const char*)>& env) {
    RedisAddress address = RedisAddress::Parse(c.redis);
    if (!c.redisAuthFile.empty()) {
        std::ifstream in(c.redisAuthFile);
        std::string line;
        if (!in || !std::getline(in, line))
            throw std::invalid_argument(fmt::format("--redis-auth-file: cannot read '{}'", c.redisAuthFile));
        std::istringstream words(line);
        std::string first, second, more;
        words >> first >> second >> more;
        if (first.empty() || !more.empty())
            throw std::invalid_argument(fmt::format("--redis-auth-file: '{}' must hold PASSWORD or USER PASSWORD on its first line",
                                                    c.redisAuthFile));
        address.user = second.empty() ? "" : first;
        address.password = second.empty() ? first : second;
        return address;
    }
    const char* user = env("QEL_REDIS_USER");
    const char* password = env("QEL_REDIS_PASSWORD");
    if (password && *password) {
        address.password = password;
        address.user = user ? user : "";
    }
    return address;
}

std::string DefaultStateFolder(const std::function<const char*(const char*)>& env) {
    const auto set = [&](const char* name) -> std::string {
        const char* value = env(name);
        return value ? value : "";
    };
    // systemd gives a colon-separated list when the unit names several folders.
    if (std::string dirs = set("STATE_DIRECTORY"); !dirs.empty()) return dirs.substr(0, dirs.find(':'));
    if (std::string xdg = set("XDG_STATE_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/qel-server";
    if (std::string home = set("HOME"); !home.empty()) return home + "/.local/state/qel-server";
    return "";
}

std::string ServerUsageText() {
    return fmt::format(
        "Usage: qel-server [options]\n"
        "The online match server of QEL: players create, list and join matches; the server\n"
        "checks every move, runs both clocks and decides every game.\n"
        "  --port N                      listen on TCP port N (default {}; 0 picks a free one)\n"
        "  --bind ADDRESS                listen on this address only (default 0.0.0.0, all)\n"
        "  --max-connections N           players connected at once (default 1024)\n"
        "  --connections-per-address N   connections from one address (default 8)\n"
        "  --max-matches N               matches held at once (default 20000)\n"
        "  --open-matches-per-address N  matches waiting in the lobby created from one address\n"
        "                                (an IPv6 /64), over all its connections (default 16)\n"
        "  --idle-seconds N              close a connection silent this long, pings unanswered (default 30)\n"
        "  --lobby-idle-seconds N        close a connection that plays no match and says nothing (default 60)\n"
        "  --abandon-seconds N           a player away this long loses the running game (default 30)\n"
        "  --redis HOST:PORT             keep the lobby and the matches in this Redis, shared with\n"
        "                                other qel-server processes: any of them serves any player,\n"
        "                                and the matches of one that stops go on in another\n"
        "                                (default: in this process's memory)\n"
        "  --tls-cert FILE               serve wss:// with this certificate (PEM, the server's\n"
        "                                own first, then its chain); plain ws:// stays for\n"
        "                                loopback and private addresses only\n"
        "  --tls-key FILE                the certificate's private key (PEM)\n"
        "  --allow-origin ORIGIN         a web page of this origin (https://host[:port]) may\n"
        "                                connect; repeatable. Requests with another Origin are\n"
        "                                refused; native clients send none and are served\n"
        "  --state DIR                   keep the matches in a journal in this folder, so that a\n"
        "                                restarted server takes every match up again (default:\n"
        "                                $STATE_DIRECTORY, else $XDG_STATE_HOME/qel-server, else\n"
        "                                ~/.local/state/qel-server; not used with --redis)\n"
        "  --no-state                    keep the matches in memory only: a restart ends them\n"
        "  --admin-port N                serve /healthz and /metrics on this TCP port too (they\n"
        "                                are always on the game's port)\n"
        "  --admin-bind ADDRESS          the address of --admin-port (default 127.0.0.1)\n"
        "  --redis-auth-file FILE        Redis AUTH from this file's first line: PASSWORD or\n"
        "                                USER PASSWORD (else from QEL_REDIS_USER and\n"
        "                                QEL_REDIS_PASSWORD; never on the command line)\n"
        "  --version                     print the version and exit\n"
        "  --help                        this text\n"
        "It logs one line per event on standard error (never a password) and stops cleanly\n"
        "on SIGTERM or SIGINT. SIGHUP reads the TLS files again: new connections use them,\n"
        "running matches go on.\n",
        kDefaultPort);
}

}  // namespace qel::server
