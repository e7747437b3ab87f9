#include "connection/LanDiscovery.h"

#include "engine/Log.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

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
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    mutable std::mutex foundMutex;
    std::optional<std::pair<std::string, std::uint16_t>> found;

    static void OnClient(AvahiClient*, AvahiClientState, void*) {}

    static void OnResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                           const char*, const char*, const char*, const char*, const AvahiAddress* address,
                           std::uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        if (event == AVAHI_RESOLVER_FOUND && address) {
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            std::lock_guard lock(impl.foundMutex);
            if (!impl.found) impl.found = std::make_pair(std::string(text), port);
        }
        avahi_service_resolver_free(resolver);
    }

    static void OnBrowsed(AvahiServiceBrowser*, AvahiIfIndex iface, AvahiProtocol protocol, AvahiBrowserEvent event,
                          const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        if (event != AVAHI_BROWSER_NEW) return;
        avahi_service_resolver_new(impl.client, iface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                   static_cast<AvahiLookupFlags>(0), OnResolved, self);
    }
};

LanDiscovery::LanDiscovery() : impl_(std::make_unique<Impl>()) {
    impl_->poll = avahi_threaded_poll_new();
    if (!impl_->poll) {
        SayDiscoveryIsOff("no Avahi event loop");
        return;
    }
    int error = 0;
    impl_->client = avahi_client_new(avahi_threaded_poll_get(impl_->poll), static_cast<AvahiClientFlags>(0),
                                     Impl::OnClient, impl_.get(), &error);
    if (!impl_->client) {
        SayDiscoveryIsOff(fmt::format("no Avahi daemon: {}", avahi_strerror(error)));
        avahi_threaded_poll_free(impl_->poll);
        impl_->poll = nullptr;
        return;
    }
    avahi_threaded_poll_start(impl_->poll);
}

LanDiscovery::~LanDiscovery() {
    if (!impl_->poll) return;
    avahi_threaded_poll_stop(impl_->poll);
    if (impl_->browser) avahi_service_browser_free(impl_->browser);
    if (impl_->group) avahi_entry_group_free(impl_->group);
    avahi_client_free(impl_->client);
    avahi_threaded_poll_free(impl_->poll);
}

bool LanDiscovery::Available() const { return impl_->client != nullptr; }

void LanDiscovery::Announce(std::uint16_t port) {
    if (!Available()) return;
    avahi_threaded_poll_lock(impl_->poll);
    impl_->group = avahi_entry_group_new(impl_->client, nullptr, nullptr);
    char host[256] = "qel";
    gethostname(host, sizeof host - 1);
    const std::string name = fmt::format("QEL on {}", host);
    if (impl_->group &&
        avahi_entry_group_add_service(impl_->group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, static_cast<AvahiPublishFlags>(0),
                                      name.c_str(), kServiceType, nullptr, nullptr, port, "path=/qel", nullptr) == 0)
        avahi_entry_group_commit(impl_->group);
    else
        engine::Log("cannot announce the game on the LAN: {}", avahi_strerror(avahi_client_errno(impl_->client)));
    avahi_threaded_poll_unlock(impl_->poll);
}

void LanDiscovery::Browse() {
    if (!Available()) return;
    avahi_threaded_poll_lock(impl_->poll);
    impl_->browser = avahi_service_browser_new(impl_->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, kServiceType, nullptr,
                                               static_cast<AvahiLookupFlags>(0), Impl::OnBrowsed, impl_.get());
    avahi_threaded_poll_unlock(impl_->poll);
}

std::optional<std::pair<std::string, std::uint16_t>> LanDiscovery::Found() const {
    std::lock_guard lock(impl_->foundMutex);
    return impl_->found;
}

}  // namespace qel
