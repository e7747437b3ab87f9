#pragma once
// Redis pub/sub on a thread of its own: the channels to hear can be changed from any thread
// while it waits for messages. When the link breaks it connects again and subscribes to every
// channel once more; messages published in between are lost (pub/sub keeps nothing), so
// `resubscribed` tells its user to read again what it may have missed.
#include "server/RedisConnection.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace qel::server {

class RedisSubscriber {
public:
    struct Handlers {
        // Both run on the subscriber's thread.
        std::function<void(const std::string& channel, const std::string& message)> message;
        std::function<void()> resubscribed;  // after each connection but the first, once its channels are heard
    };

    RedisSubscriber(RedisAddress address, Handlers handlers);
    ~RedisSubscriber();
    RedisSubscriber(const RedisSubscriber&) = delete;
    RedisSubscriber& operator=(const RedisSubscriber&) = delete;

    void Subscribe(const std::string& channel);
    void Unsubscribe(const std::string& channel);
    // True once Redis confirmed the channel, so a message published from now on is heard;
    // false when that does not happen within the limit.
    bool WaitSubscribed(const std::string& channel, std::chrono::milliseconds limit);
    // True when called from inside a handler.
    bool OnItsThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct Change {
        bool subscribe;
        std::string channel;
    };
    void Loop();
    bool Connect();
    void SendChanges(const std::vector<Change>& changes);
    void ReadReplies();
    void Handle(const RedisReply& reply);
    void Drop();
    void Wake();
    void WaitForWake(std::chrono::milliseconds limit);

    RedisAddress address_;
    Handlers handlers_;
    int wakeFd_ = -1;

    std::mutex mutex_;
    std::condition_variable confirmedChanged_;
    std::set<std::string> wanted_;
    std::set<std::string> confirmed_;
    std::vector<Change> pending_;
    bool stopping_ = false;

    // Only the subscriber's thread touches these.
    redisContext* context_ = nullptr;
    std::size_t awaitingFirstConfirmations_ = 0;
    bool everConnected_ = false;
    bool again_ = false;  // the link now is not the first

    std::thread thread_;
};

}  // namespace qel::server
