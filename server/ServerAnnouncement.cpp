/*
 * Announces the server through DnsSd when constructed and logs the outcome once. The constructor
 * logs at once if DNS-SD is unavailable; otherwise Report asks for a name or an error until one is
 * there, and told_ then silences it.
 */
#include "server/ServerAnnouncement.h"

#include "net/ServerList.h"
#include "server/ServerLog.h"

#include <fmt/format.h>

#include <unistd.h>

namespace qel::server {

ServerAnnouncement::ServerAnnouncement(std::uint16_t port, bool tls, Log log) : log_(std::move(log)) {
    if (!dnsSd_.Available()) {
        told_ = true;
        log_(fmt::format("{}cannot announce the server on the local network: {}", kLogWarning, dnsSd_.WhyUnavailable()));
        return;
    }
    // The rest of the array is zero, and passing one byte less keeps the last zero as terminator.
    char host[256] = "qel";
    gethostname(host, sizeof host - 1);
    std::vector<std::string> txt{"path=/qel"};
    if (tls) txt.emplace_back("tls=1");
    dnsSd_.Announce(fmt::format("QEL server on {}", host), net::kServerServiceType, port, std::move(txt));
}

void ServerAnnouncement::Report() {
    if (told_) return;
    if (const std::string name = dnsSd_.Announced(); !name.empty()) {
        told_ = true;
        log_(fmt::format("announced on the local network as '{}' ({})", name, net::kServerServiceType));
    } else if (const std::string error = dnsSd_.AnnounceError(); !error.empty()) {
        told_ = true;
        log_(fmt::format("{}cannot announce the server on the local network: {}", kLogWarning, error));
    }
}

}  // namespace qel::server
