/*
 * Keeps one hiredis link subscribed to a changing set of channels and hands what arrives to the
 * handlers. Callers on other threads edit wanted_ and queue the change in pending_ under mutex_,
 * then write to an eventfd; Loop polls that eventfd together with the Redis socket, wakes and
 * sends the queue. A failed write or read ends in Drop, which leaves context_ null, and that null
 * is what makes Loop connect again.
 */
#include "server/RedisSubscriber.h"

#include <hiredis/hiredis.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <system_error>

namespace qel::server {

namespace {

constexpr auto kConnectTimeout = std::chrono::milliseconds(1000);
// The wait after failed connects doubles up to the last value: 50, 100, 200, 400, 800, then 1000
// ms.
constexpr auto kFirstRetry = std::chrono::milliseconds(50);
constexpr auto kLastRetry = std::chrono::milliseconds(1000);

}  // namespace

RedisSubscriber::RedisSubscriber(RedisAddress address, Handlers handlers)
    : address_(std::move(address)), handlers_(std::move(handlers)) {
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    thread_ = std::thread([this] { Loop(); });
}

// The wake must follow the flag: Loop polls without a time limit and would not look at stopping_
// by itself. The link and the eventfd go only after the join, when the thread can no longer use
// them.
RedisSubscriber::~RedisSubscriber() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
    thread_.join();
    Drop();
    close(wakeFd_);
}

// Callers are not counted: a second Subscribe of a wanted channel sends nothing, and one
// Unsubscribe ends it.
void RedisSubscriber::Subscribe(const std::string& channel) {
    {
        std::lock_guard lock(mutex_);
        if (!wanted_.insert(channel).second) return;
        pending_.push_back({true, channel});
    }
    Wake();
}

void RedisSubscriber::Unsubscribe(const std::string& channel) {
    {
        std::lock_guard lock(mutex_);
        if (wanted_.erase(channel) == 0) return;
        pending_.push_back({false, channel});
    }
    Wake();
}

// Called from a handler, this would hold up the very thread that reads the confirmation, so an
// unconfirmed channel would use up the whole limit.
bool RedisSubscriber::WaitSubscribed(const std::string& channel, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return confirmedChanged_.wait_for(lock, limit, [&] { return confirmed_.contains(channel); });
}

void RedisSubscriber::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

// A wake cuts the wait short, so stopping does not sit out the delay. The read sets the eventfd's
// count back to zero, so several wakes become one.
void RedisSubscriber::WaitForWake(std::chrono::milliseconds limit) {
    pollfd wake{wakeFd_, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(limit.count())) > 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
    }
}

// Confirmations belong to one link and go with it, while wanted_ stays for the next Connect to
// send. Takes mutex_, so the caller must not hold it.
void RedisSubscriber::Drop() {
    if (context_ != nullptr) redisFree(context_);
    context_ = nullptr;
    std::lock_guard lock(mutex_);
    confirmed_.clear();
}

bool RedisSubscriber::Connect() {
    const timeval timeout{0, static_cast<suseconds_t>(kConnectTimeout.count() * 1000)};
    context_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, timeout);
    if (context_ == nullptr || context_->err != 0) {
        Drop();
        return false;
    }
    redisEnableKeepAlive(context_);
    if (Authenticate(*context_, address_)) {
        Drop();
        return false;
    }
    std::vector<Change> everything;
    {
        std::lock_guard lock(mutex_);
        pending_.clear();  // the whole wanted set is sent now
        for (const auto& channel : wanted_) everything.push_back({true, channel});
    }
    awaitingFirstConfirmations_ = everything.size();
    // Nothing can have been missed before the first link: only a link made again is told.
    again_ = everConnected_;
    everConnected_ = true;
    SendChanges(everything);
    // With no channels there is no confirmation to wait for, so a link made again is told here;
    // otherwise Handle tells it.
    if (context_ != nullptr && awaitingFirstConfirmations_ == 0 && again_ && handlers_.resubscribed) handlers_.resubscribed();
    return context_ != nullptr;
}

void RedisSubscriber::SendChanges(const std::vector<Change>& changes) {
    for (const auto& change : changes) {
        const char* argv[] = {change.subscribe ? "SUBSCRIBE" : "UNSUBSCRIBE", change.channel.data()};
        const std::size_t lengths[] = {change.subscribe ? 9u : 11u, change.channel.size()};
        if (redisAppendCommandArgv(context_, 2, argv, lengths) != REDIS_OK) return Drop();
    }
    // The commands so far are only in hiredis's output buffer, and one write may send just a part
    // of it.
    int done = 0;
    while (done == 0)
        if (redisBufferWrite(context_, &done) != REDIS_OK) return Drop();
}

void RedisSubscriber::ReadReplies() {
    if (redisBufferRead(context_) != REDIS_OK) return Drop();
    // One read can bring several replies. All whole ones are handled now, since poll does not
    // signal again for bytes already read; a partial one stays in the reader.
    for (;;) {
        void* raw = nullptr;
        if (redisGetReplyFromReader(context_, &raw) != REDIS_OK) return Drop();
        if (raw == nullptr) return;
        const std::unique_ptr<redisReply, decltype(&freeReplyObject)> reply(static_cast<redisReply*>(raw),
                                                                            &freeReplyObject);
        Handle(RedisReply::From(*reply));
    }
}

// Calls the handlers without holding mutex_, so they may call Subscribe and Unsubscribe.
void RedisSubscriber::Handle(const RedisReply& reply) {
    if (reply.kind != RedisReply::Kind::Array || reply.elements.size() < 3) return;
    const auto& kind = reply.elements[0].text;
    const auto& channel = reply.elements[1].text;
    if (kind == "message") {
        if (handlers_.message) handlers_.message(channel, reply.elements[2].text);
        return;
    }
    if (kind == "subscribe" || kind == "unsubscribe") {
        {
            std::lock_guard lock(mutex_);
            // The confirmation may come after the channel was given up again; then it must not
            // count as heard.
            if (kind == "subscribe" && wanted_.contains(channel))
                confirmed_.insert(channel);
            else
                confirmed_.erase(channel);
        }
        confirmedChanged_.notify_all();
        if (kind == "subscribe" && awaitingFirstConfirmations_ > 0 && --awaitingFirstConfirmations_ == 0 && again_ &&
            handlers_.resubscribed)
            handlers_.resubscribed();
    }
}

void RedisSubscriber::Loop() {
    auto retry = kFirstRetry;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        if (context_ == nullptr) {
            if (!Connect()) {
                WaitForWake(retry);
                retry = std::min(retry * 2, kLastRetry);
                continue;
            }
            retry = kFirstRetry;
        }
        pollfd fds[2] = {{context_->fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
            std::vector<Change> changes;
            {
                std::lock_guard lock(mutex_);
                changes.swap(pending_);
            }
            SendChanges(changes);
        }
        // SendChanges may just have dropped the link. A hang-up also goes to the read, whose
        // failure drops it.
        if (context_ != nullptr && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadReplies();
    }
}

}  // namespace qel::server
