#pragma once
// DNS-SD over mDNS through the Avahi daemon: announce a service of this machine on the local
// network, and browse for the services of one type that others announce. Avahi runs on its
// own thread; nothing here blocks the caller. Without a daemon (or in a browser, which has
// none) Available() is false, WhyUnavailable() says why, and every call does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel::net {

class DnsSd {
public:
    DnsSd();
    ~DnsSd();
    DnsSd(const DnsSd&) = delete;
    DnsSd& operator=(const DnsSd&) = delete;

    bool Available() const;
    std::string WhyUnavailable() const;

    // Announces `name` (another name is chosen when that one is taken on the network) as a
    // service of `type` ("_app._tcp") on `port`, with TXT records ("key=value").
    void Announce(std::string name, std::string type, std::uint16_t port, std::vector<std::string> txt);
    // The name the service stands under once the network took it; empty before (or when
    // the announcement failed, see AnnounceError).
    std::string Announced() const;
    std::string AnnounceError() const;

    // Looks for services of `type` from now on (IPv4).
    void Browse(std::string type);
    struct Service {
        std::string name;      // as its announcer named it
        std::string address;   // "a.b.c.d"
        std::uint16_t port = 0;
        std::vector<std::string> txt;
        friend bool operator==(const Service&, const Service&) = default;
    };
    // The services found and still there, in the order they were found (the first 64).
    std::vector<Service> Found() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace qel::net
