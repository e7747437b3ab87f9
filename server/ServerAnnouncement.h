#pragma once
// qel-server --announce: the server tells the local network about itself by DNS-SD
// (net::kServerServiceType), so players there find it without typing its address.
#include "net/DnsSd.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qel::server {

class ServerAnnouncement {
public:
    using Log = std::function<void(const std::string&)>;
    ServerAnnouncement(std::uint16_t port, bool tls, Log log);
    // Called now and then from the server's loop: says once how the announcement went.
    void Report();

private:
    net::DnsSd dnsSd_;
    Log log_;
    bool told_ = false;
};

}  // namespace qel::server
