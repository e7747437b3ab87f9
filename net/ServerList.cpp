/*
 * Parses a comma-separated server list, then decides which server to try next and how long to wait
 * first. The owner reports each attempt through Failed or Connected, which share one count of
 * failures in a row.
 */
#include "net/ServerList.h"

#include "net/Transport.h"

#include <fmt/format.h>

#include <algorithm>

namespace qel::net {

namespace {

constexpr std::chrono::milliseconds kFirstRoundPause{500};
constexpr std::chrono::milliseconds kLongestPause{8000};

}  // namespace

std::optional<ServerList> ServerList::Parse(std::string_view text, std::uint16_t defaultPort, std::string* error) {
    std::vector<ServerAddress> servers;
    const auto fail = [&](std::string why) -> std::optional<ServerList> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    // The <= also visits an empty last item: "a," passes "" to SplitHostPort. An accepted list
    // thus holds at least one server, as the modulo in Failed needs.
    for (std::size_t start = 0; start <= text.size();) {
        const auto comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        ServerAddress address;
        if (!SplitHostPort(item, defaultPort, address.host, address.port))
            return fail(fmt::format("\"{}\" is not a server address (host or host:port)", item));
        servers.push_back(std::move(address));
        if (servers.size() > kMaxServers) return fail("more than " + std::to_string(kMaxServers) + " servers");
        start = comma + 1;
    }
    return ServerList(std::move(servers));
}

// With three servers, failures 1 and 2 return 0, the third 500 ms and the sixth 1000 ms.
std::chrono::milliseconds ServerList::Failed() {
    current_ = (current_ + 1) % servers_.size();
    ++failuresInARow_;
    const std::size_t rounds = failuresInARow_ / servers_.size();
    if (failuresInARow_ % servers_.size() != 0 || rounds == 0) return std::chrono::milliseconds(0);
    // Each whole round that failed doubles the pause before the next one, up to a limit.
    const auto pause = kFirstRoundPause * (std::size_t{1} << std::min<std::size_t>(rounds - 1, 8));
    return std::min<std::chrono::milliseconds>(pause, kLongestPause);
}

// Only the count is reset; current_ stays on the server that answered.
void ServerList::Connected() { failuresInARow_ = 0; }

}  // namespace qel::net
