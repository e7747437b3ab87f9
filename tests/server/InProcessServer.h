#pragma once
// What a MatchServer or a MatchRouter in the test's own process talks to instead of the
// network and the wall clock: an outbox that keeps every answer, decoded, per connection,
// and a clock the test moves by hand. Both may be used from the store's relay thread.
#include "net/Match.h"
#include "net/Protocol.h"
#include "server/MatchServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qel::server::test {

class RecordingOutbox final : public Outbox {
public:
    void Send(ConnectionId id, std::string text) override {
        net::Decoded decoded = net::Decode(text);
        std::lock_guard lock(mutex_);
        // An answer the protocol does not read is a fault of the server: it shows as one.
        inbox_[id].push_back(decoded.ok() ? decoded.message()
                                          : net::Message{net::ErrorMsg{net::ErrorCode::Internal, "undecodable: " + text}});
        ++events_;
        changed_.notify_all();
    }
    void Close(ConnectionId id, std::string reason) override {
        std::lock_guard lock(mutex_);
        closed_[id] = std::move(reason);
        ++events_;
        changed_.notify_all();
    }

    // The next answer of kind T to `id`, the others before it passed over; waits up to `limit`
    // for it (answers through a relay come on another thread).
    template <class T>
    std::optional<T> Next(ConnectionId id, std::chrono::milliseconds limit = std::chrono::milliseconds(0)) {
        std::unique_lock lock(mutex_);
        std::optional<T> found;
        changed_.wait_for(lock, limit, [&] {
            auto& queue = inbox_[id];
            while (!queue.empty() && !found) {
                if (auto* t = std::get_if<T>(&queue.front())) found = *t;
                queue.pop_front();
            }
            return found.has_value();
        });
        return found;
    }
    // Whether an answer of kind T waits for `id`, without taking anything.
    template <class T>
    bool Holds(ConnectionId id) {
        std::lock_guard lock(mutex_);
        for (const auto& m : inbox_[id])
            if (std::holds_alternative<T>(m)) return true;
        return false;
    }
    std::optional<std::string> ClosedWith(ConnectionId id, std::chrono::milliseconds limit = std::chrono::milliseconds(0)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return closed_.contains(id); });
        if (const auto it = closed_.find(id); it != closed_.end()) return it->second;
        return std::nullopt;
    }
    // Sends and closes so far, to any connection.
    std::size_t Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<ConnectionId, std::deque<net::Message>> inbox_;
    std::map<ConnectionId, std::string> closed_;
    std::size_t events_ = 0;
};

class FakeClock {
public:
    net::MatchClock Clock() const {
        return [now = now_] { return now->load(); };
    }
    void Advance(std::chrono::milliseconds by) { *now_ += by.count(); }

private:
    std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(1'000'000);
};

// The lines a server logs, kept for the test to look at (written from any thread).
class KeptLog {
public:
    Log Writer() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    std::size_t Count(const std::string& part) {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }
    bool Has(const std::string& part) { return Count(part) > 0; }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace qel::server::test
