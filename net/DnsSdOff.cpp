// What a build without a DNS-SD daemon to talk to (a browser) has in its place: nothing is
// ever announced or found.
#include "net/DnsSd.h"

namespace qel::net {

struct DnsSd::Impl {};

DnsSd::DnsSd() = default;
DnsSd::~DnsSd() = default;
bool DnsSd::Available() const { return false; }
std::string DnsSd::WhyUnavailable() const { return "a web page has no local network services"; }
void DnsSd::Announce(std::string, std::string, std::uint16_t, std::vector<std::string>) {}
std::string DnsSd::Announced() const { return {}; }
std::string DnsSd::AnnounceError() const { return {}; }
void DnsSd::Browse(std::string) {}
std::vector<DnsSd::Service> DnsSd::Found() const { return {}; }

}  // namespace qel::net
