// The answers of the server's loop wait for the disk: nothing of a pass is sent before the
// flush that follows it has returned, and everything goes in the order the loop asked.
#include "server/DurableOutbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace qel::server::test {
namespace {

using namespace std::chrono_literals;

struct Recorder final : Outbox {
    void Send(ConnectionId id, std::string text) override { Add(id, "send " + text); }
    void Close(ConnectionId id, std::string reason) override { Add(id, "close " + reason); }
    void Add(ConnectionId id, std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(std::to_string(id) + " " + what);
    }
    std::vector<std::string> Seen() {
        std::lock_guard lock(mutex);
        return seen;
    }
    std::mutex mutex;
    std::vector<std::string> seen;
};

TEST(DurableOutbox, NothingGoesBeforeTheFlushReturnsAndEverythingGoesInOrder) {
    Recorder network;
    std::promise<void> diskDone;
    std::shared_future<void> disk = diskDone.get_future().share();
    std::atomic<int> flushes{0};
    {
        DurableOutbox outbox(network, [&] {
            disk.wait();   // a slow disk
            ++flushes;
        });
        outbox.Send(1, "moved 5");
        outbox.Send(2, "moved 5");
        outbox.Close(2, "refused");
        outbox.EndPass();
        outbox.Send(1, "later");   // the next pass, not handed over yet
        std::this_thread::sleep_for(100ms);
        EXPECT_TRUE(network.Seen().empty()) << "sent before the disk had it";
        diskDone.set_value();
        outbox.Drain();
        EXPECT_EQ(network.Seen(), (std::vector<std::string>{"1 send moved 5", "2 send moved 5", "2 close refused", "1 send later"}));
    }
    EXPECT_GE(flushes.load(), 1);
}

TEST(DurableOutbox, WhatIsStillHeldGoesWhenItEnds) {
    Recorder network;
    {
        DurableOutbox outbox(network, [] {});
        outbox.Send(7, "bye");
    }
    EXPECT_EQ(network.Seen(), std::vector<std::string>{"7 send bye"});
}

}  // namespace
}  // namespace qel::server::test
