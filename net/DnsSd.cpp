/*
 * Announces one service on the local network and collects services of one type, through the Avahi
 * daemon. Avahi's own thread runs the callbacks: OnClient and OnGroup carry an announcement from
 * request to established name, OnBrowsed and OnResolved turn sightings into entries of the found
 * list. The caller's Announce and Browse only start this work; results come later and are polled
 * through Announced, AnnounceError and Found. Where both locks are needed, Avahi's is taken first
 * and the mutex second, and the getters take the mutex alone.
 */
#include "net/DnsSd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <fmt/format.h>

#include <algorithm>
#include <mutex>
#include <optional>

namespace qel::net {

namespace {
// Anyone on the network may announce: a flood of services is not kept past this many.
constexpr std::size_t kMostFound = 64;
}  // namespace

// Everything below runs under the Avahi thread's lock: its callbacks hold it, and the
// caller's operations take it. `mutex` guards what the caller reads without that lock.
struct DnsSd::Impl {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    // Written only by the constructor, before the Avahi thread could run, so it is read without a
    // lock.
    std::string why;

    struct Announcement {
        std::string name, type;
        std::uint16_t port = 0;
        std::vector<std::string> txt;
    };
    // Once set it is never emptied, only replaced or renamed, so it can be published again after a
    // daemon restart.
    std::optional<Announcement> announcement;   // asked for; added once the client runs
    bool running = false;

    mutable std::mutex mutex;
    // At most one of the two holds text; both are empty until the first result.
    std::string announced, announceError;
    std::vector<Service> found;

    void SetAnnounced(std::string name, std::string error) {
        std::lock_guard lock(mutex);
        announced = std::move(name);
        announceError = std::move(error);
    }

    // Adds the service under its current name; a name taken on the network gets another.
    void Publish(AvahiClient* c) {
        // Called both from Announce and from OnClient, whichever comes second does the work: a
        // request made before the client runs just waits here.
        if (!announcement || !running) return;
        // The group is made once and then reused; a rename or restart empties it with a reset
        // instead of making another.
        if (!group) group = avahi_entry_group_new(c, OnGroup, this);
        if (!group) return SetAnnounced({}, avahi_strerror(avahi_client_errno(c)));
        AvahiStringList* txt = nullptr;
        for (const std::string& record : announcement->txt) txt = avahi_string_list_add(txt, record.c_str());
        int error = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                         static_cast<AvahiPublishFlags>(0), announcement->name.c_str(),
                                                         announcement->type.c_str(), nullptr, nullptr,
                                                         announcement->port, txt);
        // The list stays this function's own after the add call, so it is freed before the result
        // is looked at, on success and failure alike.
        avahi_string_list_free(txt);
        // This collision is with a service already known to the local daemon; one with another
        // host shows up later, as a group state in OnGroup.
        if (error == AVAHI_ERR_COLLISION) return Rename(c);
        if (error == 0) error = avahi_entry_group_commit(group);
        // Success is not reported here: the daemon still has to probe the network for the name,
        // and OnGroup stores it once established.
        if (error != 0) SetAnnounced({}, avahi_strerror(error));
    }

    // Takes Avahi's next suggestion, such as "Name #2" after "Name", and tries again; Publish may
    // come back here until a name is free or another error ends it. The new name replaces the old
    // one in the announcement, so a later restart begins with it.
    void Rename(AvahiClient* c) {
        char* other = avahi_alternative_service_name(announcement->name.c_str());
        announcement->name = other;
        avahi_free(other);
        // The group must be emptied before services are added again, or the entries under the old
        // name would still be in it.
        avahi_entry_group_reset(group);
        Publish(c);
    }

    static void OnGroup(AvahiEntryGroup* g, AvahiEntryGroupState state, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        // Avahi can call this from inside avahi_entry_group_new, before Publish has assigned the
        // result; Rename needs the pointer already.
        impl.group = g;
        AvahiClient* c = avahi_entry_group_get_client(g);
        switch (state) {
            // The announcement is present here, since Publish makes a group only after checking
            // for it.
            case AVAHI_ENTRY_GROUP_ESTABLISHED: return impl.SetAnnounced(impl.announcement->name, {});
            case AVAHI_ENTRY_GROUP_COLLISION: return impl.Rename(c);
            case AVAHI_ENTRY_GROUP_FAILURE: return impl.SetAnnounced({}, avahi_strerror(avahi_client_errno(c)));
            default: return;
        }
    }

    // Also called from avahi_client_new, before `client` is set: use `c`.
    static void OnClient(AvahiClient* c, AvahiClientState state, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        // Any state but running holds Publish back, including a lost connection to the daemon.
        impl.running = state == AVAHI_CLIENT_S_RUNNING;
        if (state == AVAHI_CLIENT_S_RUNNING) impl.Publish(c);
        // The host's name changed or the daemon restarts: announce again once it runs.
        if ((state == AVAHI_CLIENT_S_COLLISION || state == AVAHI_CLIENT_S_REGISTERING) && impl.group)
            avahi_entry_group_reset(impl.group);
    }

    // Receives the outcome of one resolver started by OnBrowsed. Only a found service with an
    // address and a name is stored; a failure leaves the list as it is.
    static void OnResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                           const char* name, const char*, const char*, const char*, const AvahiAddress* address,
                           std::uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        if (event == AVAHI_RESOLVER_FOUND && address && name) {
            Service service;
            service.name = name;
            char text[AVAHI_ADDRESS_STR_MAX] = {};
            avahi_address_snprint(text, sizeof text, address);
            service.address = text;
            service.port = port;
            // Each record is copied by its length, because TXT data may contain zero bytes.
            for (AvahiStringList* t = txt; t; t = avahi_string_list_get_next(t))
                service.txt.emplace_back(reinterpret_cast<const char*>(avahi_string_list_get_text(t)),
                                         avahi_string_list_get_size(t));
            std::lock_guard lock(impl.mutex);
            // One entry per name: the same service seen on two interfaces is one service.
            const auto same = std::find_if(impl.found.begin(), impl.found.end(),
                                           [&](const Service& s) { return s.name == service.name; });
            // With 64 entries kept, a known name is still refreshed with the latest data, while a
            // 65th name is dropped.
            if (same != impl.found.end()) *same = std::move(service);
            else if (impl.found.size() < kMostFound) impl.found.push_back(std::move(service));
        }
        // Nobody else keeps this pointer, so the resolver is freed here whether it found something
        // or failed.
        avahi_service_resolver_free(resolver);
    }

    static void OnBrowsed(AvahiServiceBrowser* b, AvahiIfIndex iface, AvahiProtocol protocol, AvahiBrowserEvent event,
                          const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        if (event == AVAHI_BROWSER_NEW) {
            // A sighting brings only a name, not an address or port, so nothing is listed until
            // the resolver answers. AVAHI_PROTO_INET asks for an IPv4 address.
            avahi_service_resolver_new(avahi_service_browser_get_client(b), iface, protocol, name, type, domain,
                                       AVAHI_PROTO_INET, static_cast<AvahiLookupFlags>(0), OnResolved, self);
        } else if (event == AVAHI_BROWSER_REMOVE && name) {
            std::lock_guard lock(impl.mutex);
            std::erase_if(impl.found, [&](const Service& s) { return s.name == name; });
        }
    }
};

// Connects to the daemon before the event thread starts, so no Avahi lock is needed here. If
// either step fails, the poll pointer ends up null, which tells the destructor there is nothing to
// free, and the object stays unavailable for its lifetime.
DnsSd::DnsSd() : impl_(std::make_unique<Impl>()) {
    impl_->poll = avahi_threaded_poll_new();
    if (!impl_->poll) {
        impl_->why = "no Avahi event loop";
        return;
    }
    int error = 0;
    impl_->client = avahi_client_new(avahi_threaded_poll_get(impl_->poll), static_cast<AvahiClientFlags>(0),
                                     Impl::OnClient, impl_.get(), &error);
    if (!impl_->client) {
        impl_->why = fmt::format("no Avahi daemon: {}", avahi_strerror(error));
        avahi_threaded_poll_free(impl_->poll);
        impl_->poll = nullptr;
        return;
    }
    avahi_threaded_poll_start(impl_->poll);
}

DnsSd::~DnsSd() {
    if (!impl_->poll) return;
    // The thread must end first: after this no callback can run while the objects it uses are
    // freed. The browser and group go before the client they belong to, and the poll last, since
    // the client is attached to it. Resolvers still waiting for an answer go with the client.
    avahi_threaded_poll_stop(impl_->poll);
    if (impl_->browser) avahi_service_browser_free(impl_->browser);
    if (impl_->group) avahi_entry_group_free(impl_->group);
    avahi_client_free(impl_->client);
    avahi_threaded_poll_free(impl_->poll);
}

// The client pointer is set only in the constructor, so the answer never changes and needs no
// lock.
bool DnsSd::Available() const { return impl_->client != nullptr; }

std::string DnsSd::WhyUnavailable() const { return impl_->why; }

void DnsSd::Announce(std::string name, std::string type, std::uint16_t port, std::vector<std::string> txt) {
    if (!Available()) return;
    // The lock keeps OnClient and OnGroup from reading the announcement while it is replaced.
    avahi_threaded_poll_lock(impl_->poll);
    impl_->announcement = Impl::Announcement{std::move(name), std::move(type), port, std::move(txt)};
    impl_->Publish(impl_->client);
    avahi_threaded_poll_unlock(impl_->poll);
}

std::string DnsSd::Announced() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->announced;
}

std::string DnsSd::AnnounceError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->announceError;
}

void DnsSd::Browse(std::string type) {
    if (!Available()) return;
    avahi_threaded_poll_lock(impl_->poll);
    // Once a browser exists, a further call changes nothing, even with another type.
    if (!impl_->browser)
        impl_->browser = avahi_service_browser_new(impl_->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type.c_str(), nullptr,
                                                   static_cast<AvahiLookupFlags>(0), Impl::OnBrowsed, impl_.get());
    avahi_threaded_poll_unlock(impl_->poll);
}

// Hands out a copy, since the Avahi thread may change the list as soon as the mutex is released.
std::vector<DnsSd::Service> DnsSd::Found() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->found;
}

}  // namespace qel::net
