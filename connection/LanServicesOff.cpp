// What a build without the LAN's own services (a browser) has in their place: there are no
// addresses of this machine to show, as a page cannot host a match. (Discovery is off there
// too: net's DNS-SD has no daemon in a browser.)
#include "connection/LocalAddresses.h"

namespace qel::netplay {

std::vector<std::string> LocalAddresses() { return {}; }

}  // namespace qel::netplay
