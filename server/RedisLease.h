#pragma once
// A lease in Redis: one owner at a time for a thing only one server may do, such as running
// a match's clocks and deciding its time-outs. The owner renews it well inside its time to
// live; when the owner dies the lease lapses by itself and another server takes it. A
// server that stops cleanly hands its leases back at once.
#include "server/RedisConnection.h"

#include <chrono>
#include <string>
#include <vector>

namespace qel::server {

class RedisLease {
public:
    RedisLease(RedisConnection& connection, std::string owner, std::chrono::milliseconds ttl)
        : redis_(connection), owner_(std::move(owner)), ttl_(ttl) {}

    const std::string& owner() const { return owner_; }
    std::chrono::milliseconds ttl() const { return ttl_; }

    // Takes the lease when it is free or lapsed, renews it when it is ours already; false
    // while another owner holds it.
    bool Hold(const std::string& key);
    // Renews many leases in one round trip; returns those that were lost meanwhile (taken
    // by another owner after ours lapsed), which this owner must stop acting on.
    std::vector<std::string> RenewAll(const std::vector<std::string>& keys);
    // Gives the lease up if it is still ours, so the next owner need not wait for it to lapse.
    bool Release(const std::string& key);
    // The current owner, or empty when nobody holds it.
    std::string Owner(const std::string& key);

private:
    RedisConnection& redis_;
    std::string owner_;
    std::chrono::milliseconds ttl_;
};

}  // namespace qel::server
