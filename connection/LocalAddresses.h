#pragma once
// This machine's addresses as a LAN opponent would type them.
#include <string>
#include <vector>

namespace qel::netplay {

// The non-loopback IPv4 addresses of the interfaces that are up, then the IPv6 ones
// that are not link-local; none when the machine has no network.
std::vector<std::string> LocalAddresses();

}  // namespace qel::netplay
