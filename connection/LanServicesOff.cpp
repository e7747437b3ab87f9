// What a build without the LAN's own services (a browser) has in their place: discovery
// is never available, so a joiner types the host's address, and there are no addresses
// of this machine to show, as a page cannot host a match.
#include "connection/LanDiscovery.h"
#include "connection/LocalAddresses.h"

namespace qel {

struct LanDiscovery::Impl {};

LanDiscovery::LanDiscovery() = default;
LanDiscovery::~LanDiscovery() = default;
bool LanDiscovery::Available() const { return false; }
void LanDiscovery::Announce(std::uint16_t) {}
void LanDiscovery::Browse() {}
std::optional<std::pair<std::string, std::uint16_t>> LanDiscovery::Found() const { return std::nullopt; }

namespace netplay {
std::vector<std::string> LocalAddresses() { return {}; }
}  // namespace netplay

}  // namespace qel
