#pragma once
// What runs out at a time, kept in the order it runs out: each key (a match, a connection)
// has at most one time, which may move either way at any moment. The loop takes the keys
// whose time has come instead of looking at every match on every tick; moving a time costs
// a few swaps in the heap, no allocation.
#include <boost/heap/d_ary_heap.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qel::server {

template <class Key, class Hash = std::hash<Key>>
class DeadlineQueue {
public:
    // The key's time is `dueMs` from now on, set anew or moved.
    void Set(const Key& key, std::int64_t dueMs) {
        const auto it = handles_.find(key);
        if (it == handles_.end()) {
            handles_.emplace(key, heap_.push(Entry{dueMs, key}));
            return;
        }
        if ((*it->second).dueMs != dueMs) heap_.update(it->second, Entry{dueMs, key});
    }

    void Clear(const Key& key) {
        const auto it = handles_.find(key);
        if (it == handles_.end()) return;
        heap_.erase(it->second);
        handles_.erase(it);
    }

    // The keys whose time is at or before `nowMs`, earliest first, each taken out: it has no
    // time until it is Set again.
    std::vector<Key> TakeDue(std::int64_t nowMs) {
        std::vector<Key> due;
        while (!heap_.empty() && heap_.top().dueMs <= nowMs) {
            due.push_back(heap_.top().key);
            handles_.erase(heap_.top().key);
            heap_.pop();
        }
        return due;
    }

    std::optional<std::int64_t> DueMs(const Key& key) const {
        const auto it = handles_.find(key);
        if (it == handles_.end()) return std::nullopt;
        return (*it->second).dueMs;
    }
    std::size_t size() const { return handles_.size(); }

private:
    struct Entry {
        std::int64_t dueMs;
        Key key;
    };
    // The heap keeps the greatest on top: the greatest here is the earliest time.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return a.dueMs > b.dueMs; }
    };
    using Heap = boost::heap::d_ary_heap<Entry, boost::heap::arity<4>, boost::heap::mutable_<true>, boost::heap::compare<Later>>;

    Heap heap_;
    std::unordered_map<Key, typename Heap::handle_type, Hash> handles_;
};

}  // namespace qel::server
