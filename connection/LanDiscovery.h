#pragma once
// LAN discovery by DNS-SD over mDNS through the Avahi daemon: a host announces its game
// as a "_qel._tcp" service, a joiner with an empty address takes the first one found.
// Avahi runs on its own thread (net/DnsSd); nothing here blocks. Without a daemon everything else
// works and one log line says discovery is off.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace qel {

class LanDiscovery {
public:
    LanDiscovery();
    ~LanDiscovery();
    LanDiscovery(const LanDiscovery&) = delete;
    LanDiscovery& operator=(const LanDiscovery&) = delete;

    bool Available() const;
    void Announce(std::uint16_t port);
    void Browse();
    // The first host found since Browse: its address and port.
    std::optional<std::pair<std::string, std::uint16_t>> Found() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qel
