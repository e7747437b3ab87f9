#pragma once
// A queue between the network thread and its owner: the network side pushes, the
// owner drains all at once (a game once a frame) or waits (a server's loop). Bounded:
// a push past the limit is refused, so a flood cannot grow memory without end.
#include <atomic>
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
            size_ = items_.size();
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

    // Every item of `items` (emptied), with one lock and one wake-up. The caller kept to the
    // limit: it counted them with Size() before it took them.
    void PushAll(std::vector<T>& items) {
        if (items.empty()) return;
        {
            std::lock_guard lock(mutex_);
            for (T& item : items) items_.push_back(std::move(item));
            size_ = items_.size();
        }
        items.clear();
        ready_.notify_one();
    }

    // How many wait now (at once out of date: a hint for the pushing side's limit).
    std::size_t Size() const { return size_; }
    std::size_t Limit() const { return limit_; }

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
        size_ = 0;
        return out;
    }

    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool woken_ = false;
    std::atomic<std::size_t> size_{0};
};

}  // namespace qel::net
