#pragma once
// A queue between the network thread and its owner: the network side pushes, the
// owner drains all at once (a game once a frame) or waits (a server's loop). Bounded:
// a push past the limit is refused, so a flood cannot grow memory without end.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace qel::net {

template <class T>
class EventQueue {
public:
    explicit EventQueue(std::size_t limit = 100000) : limit_(limit) {}

    bool Push(T item) {
        {
            std::lock_guard lock(mutex_);
            if (items_.size() >= limit_) return false;
            items_.push_back(std::move(item));
        }
        ready_.notify_one();
        return true;
    }

    // Ends a wait now, with or without items: the owner has other work (a store's answers).
    void Wake() {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        ready_.notify_one();
    }

    std::vector<T> Drain() {
        std::lock_guard lock(mutex_);
        return TakeAllLocked();
    }

    // Waits until an item is there or the time is up; never busy.
    std::vector<T> WaitAndDrain(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, limit, [this] { return !items_.empty() || woken_; });
        woken_ = false;
        return TakeAllLocked();
    }

private:
    // Called with mutex_ held.
    std::vector<T> TakeAllLocked() {
        std::vector<T> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        return out;
    }

    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool woken_ = false;
};

}  // namespace qel::net
