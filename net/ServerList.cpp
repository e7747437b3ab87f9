/*
 * Turns a comma-separated text into a list of server addresses and picks which one to try next
 * when connections fail. Parsing is all or nothing: one bad item refuses the whole text. The
 * resulting list keeps a current index and a count of failures in a row; a failure advances both
 * and yields the wait before the next try, and a success clears the count.
 */
#include "net/ServerList.h"

#include "net/Transport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <tuple>

namespace qel::net {

namespace {

constexpr std::chrono::milliseconds kFirstRoundPause{500};
constexpr std::chrono::milliseconds kLongestPause{8000};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::uint16_t defaultPort) {
    text = Trimmed(text);
    ServerAddress address;
    for (const auto& [scheme, security, port] : {std::tuple{"wss://", Security::Tls, kDefaultTlsPort},
                                                 std::tuple{"ws://", Security::Plain, defaultPort}}) {
        const std::string_view prefix(scheme);
        if (text.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), text.begin(),
                                                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            continue;
        text.remove_prefix(prefix.size());
        address.security = security;
        defaultPort = port;
        // The service's own path is fixed; a trailing "/" alone is allowed.
        if (!text.empty() && text.back() == '/') text.remove_suffix(1);
        break;
    }
    if (text.find_first_of("/ ") != std::string_view::npos) return std::nullopt;   // a path, another scheme
    if (!SplitHostPort(text, defaultPort, address.host, address.port)) return std::nullopt;
    return address;
}

std::string ToString(const ServerAddress& address) {
    // A colon in the host means IPv6; without brackets its last group would run into the port.
    const bool v6 = address.host.find(':') != std::string::npos;
    return fmt::format("{}{}{}{}:{}", address.security == Security::Tls ? "wss://" : "", v6 ? "[" : "", address.host,
                       v6 ? "]" : "", address.port);
}

std::optional<ServerList> ServerList::Parse(std::string_view text, std::uint16_t defaultPort, std::string* error) {
    std::vector<ServerAddress> servers;
    const auto fail = [&](std::string why) -> std::optional<ServerList> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (text.size() > kMaxTextBytes) return fail(fmt::format("more than {} bytes", kMaxTextBytes));
    // With <= an empty text or a trailing comma still yields one empty item, which goes through
    // the address parser instead of being skipped.
    for (std::size_t start = 0; start <= text.size();) {
        const auto comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        auto address = ParseServerAddress(item, defaultPort);
        if (!address)
            return fail(fmt::format("\"{}\" is not a server address (wss://host[:port], ws://host[:port] or host[:port])", item));
        servers.push_back(std::move(*address));
        if (servers.size() > kMaxServers) return fail("more than " + std::to_string(kMaxServers) + " servers");
        start = comma + 1;
    }
    return ServerList(std::move(servers));
}

// Needs a non-empty list, as it divides by its size. With three servers, failures 1 and 2 return
// 0, the 3rd 500 ms, the 6th 1000 ms, and from the 15th each full round gives 8000 ms.
std::chrono::milliseconds ServerList::Failed() {
    current_ = (current_ + 1) % servers_.size();
    ++failuresInARow_;
    const std::size_t rounds = failuresInARow_ / servers_.size();
    if (failuresInARow_ % servers_.size() != 0 || rounds == 0) return std::chrono::milliseconds(0);
    // Each whole round that failed doubles the pause before the next one, up to a limit.
    const auto pause = kFirstRoundPause * (std::size_t{1} << std::min<std::size_t>(rounds - 1, 8));
    return std::min<std::chrono::milliseconds>(pause, kLongestPause);
}

// The index stays, so the next failure moves on from this server.
void ServerList::Connected() { failuresInARow_ = 0; }


}  // namespace qel::net
