#pragma once
// The answers of the server's loop, held back until the store's changes they tell of are on
// the disk: a player told of a move finds it again after a crash. The loop hands over the
// answers of each pass; a thread of this outbox flushes the store's file once for every
// pass that waited meanwhile (a group commit) and then sends them in order, so the loop
// itself never waits for the disk.
#include "server/MatchServer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qel::server {

class DurableOutbox final : public Outbox {
public:
    using Clock = std::chrono::steady_clock;
    // `sync` puts every change the store took so far on the disk; it runs on this outbox's
    // thread, at the same time as the loop's calls to the store. `sent` hears, for each pass
    // handed over with a start time, that time once its answers have gone.
    DurableOutbox(Outbox& network, std::function<void()> sync, std::function<void(Clock::time_point)> sent = {});
    // Sends what is still held (after a last flush).
    ~DurableOutbox() override;
    DurableOutbox(const DurableOutbox&) = delete;
    DurableOutbox& operator=(const DurableOutbox&) = delete;

    // Called by the loop only.
    void Send(ConnectionId id, std::string text) override {
        pass_.push_back({id, std::make_shared<const std::string>(std::move(text)), {}});
    }
    void SendShared(ConnectionId id, const net::SharedText& text) override { pass_.push_back({id, text, {}}); }
    void Close(ConnectionId id, std::string reason) override { pass_.push_back({id, nullptr, std::move(reason)}); }
    // The pass of the loop is over: its answers go once the store's changes so far are on the
    // disk. `began`, when given, is told to `sent` then.
    void EndPass(std::optional<Clock::time_point> began = std::nullopt);
    // Waits until every answer handed over has gone.
    void Drain();

private:
    struct Held {
        ConnectionId id;
        net::SharedText text;   // none: a close
        std::string reason;
    };
    void Run();

    Outbox& network_;
    std::function<void()> sync_;
    std::function<void(Clock::time_point)> sent_;
    std::vector<Held> pass_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::vector<Held> waiting_;   // handed over, not yet flushed
    std::vector<Clock::time_point> waitingBegan_;
    bool sending_ = false;
    bool stop_ = false;
    std::thread thread_;          // last: it starts once the rest is there
};

}  // namespace qel::server
