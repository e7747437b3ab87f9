/*
 * Keeps each lease as a Redis key whose value is the owner and whose expiry is the time to live.
 * Taking, renewing and releasing check the owner and write within one Lua script, which Redis runs
 * as a unit, so no other owner can slip in between.
 */
#include "server/RedisLease.h"

namespace qel::server {

namespace {

// KEYS: the lease. ARGV: owner, time to live in ms. 1 when held by the owner now.
const RedisScript kHold(R"lua(
local owner = redis.call('GET', KEYS[1])
if owner and owner ~= ARGV[1] then return 0 end
redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2])
return 1
)lua");

// KEYS: the lease. ARGV: owner.
const RedisScript kRelease(R"lua(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
redis.call('DEL', KEYS[1])
return 1
)lua");

}  // namespace

// One script both takes and renews: a missing key and our own value both lead to the SET, which
// starts the time to live again.
bool RedisLease::Hold(const std::string& key) {
    return redis_.Run(kHold, {key}, {owner_, std::to_string(ttl_.count())}).AsInteger() == 1;
}

std::vector<std::string> RedisLease::RenewAll(const std::vector<std::string>& keys) {
    std::vector<RedisConnection::ScriptCall> calls;
    calls.reserve(keys.size());
    for (const auto& key : keys) calls.push_back({{key}, {owner_, std::to_string(ttl_.count())}});
    const auto replies = redis_.RunMany(kHold, calls);
    std::vector<std::string> lost;
    // Replies keep the order of the calls, so the index leads back to the key. An Error reply
    // counts as lost too, as it does not prove that the lease is held.
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (replies[i].kind != RedisReply::Kind::Integer || replies[i].integer != 1) lost.push_back(keys[i]);
    return lost;
}

bool RedisLease::Release(const std::string& key) { return redis_.Run(kRelease, {key}, {owner_}).AsInteger() == 1; }

std::string RedisLease::Owner(const std::string& key) {
    const auto reply = redis_.Command({"GET", key});
    return reply.IsNil() ? std::string() : reply.text;
}

}  // namespace qel::server
