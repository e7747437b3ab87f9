/*
 * Puts announcing and browsing for LAN games on top of one net::DnsSd object, held in Impl so that
 * the header need not include it. Host and joiner meet through the shared kServiceType, which must
 * be the same on both sides.
 */
#include "connection/LanDiscovery.h"

#include "engine/Log.h"
#include "net/DnsSd.h"

#include <unistd.h>

#include <fmt/format.h>

#include <mutex>

namespace qel {

namespace {
constexpr const char* kServiceType = "_qel._tcp";

// One line per run: a machine without the daemon is normal, not a fault to repeat.
void SayDiscoveryIsOff(const std::string& why) {
    static std::once_flag said;
    std::call_once(said, [&] { engine::Log("LAN discovery is off ({}); join by address instead", why); });
}
}  // namespace

struct LanDiscovery::Impl {
    net::DnsSd dnsSd;
};

LanDiscovery::LanDiscovery() : impl_(std::make_unique<Impl>()) {
    if (!impl_->dnsSd.Available()) SayDiscoveryIsOff(impl_->dnsSd.WhyUnavailable());
}

// Defined here because unique_ptr needs the complete Impl to delete it.
LanDiscovery::~LanDiscovery() = default;

bool LanDiscovery::Available() const { return impl_->dnsSd.Available(); }

void LanDiscovery::Announce(std::uint16_t port) {
    // "qel" stands in if gethostname fails. The initializer zeroes the rest, and the last byte is
    // held back, so a cut-off name still ends in a zero.
    char host[256] = "qel";
    gethostname(host, sizeof host - 1);
    impl_->dnsSd.Announce(fmt::format("QEL on {}", host), kServiceType, port, {"path=/qel"});
}

void LanDiscovery::Browse() { impl_->dnsSd.Browse(kServiceType); }

std::optional<std::pair<std::string, std::uint16_t>> LanDiscovery::Found() const {
    const auto found = impl_->dnsSd.Found();
    if (found.empty()) return std::nullopt;
    return std::make_pair(found.front().address, found.front().port);
}

}  // namespace qel
