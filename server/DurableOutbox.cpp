/*
 * Holds back outgoing messages and closes until sync_ has run. EndPass moves what a pass collected
 * to a queue, and one worker thread takes the whole queue, syncs once, then sends in order.
 */
#include "server/DurableOutbox.h"

namespace qel::server {

DurableOutbox::DurableOutbox(Outbox& network, std::function<void()> sync, std::function<void(Clock::time_point)> sent)
    : network_(network), sync_(std::move(sync)), sent_(std::move(sent)), thread_([this] { Run(); }) {}

DurableOutbox::~DurableOutbox() {
    EndPass();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DurableOutbox::EndPass(std::optional<Clock::time_point> began) {
    if (pass_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (Held& h : pass_) waiting_.push_back(std::move(h));
        // A pass that held nothing returned above, so sent_ gets no time for it.
        if (began && sent_) waitingBegan_.push_back(*began);
    }
    pass_.clear();
    wake_.notify_one();
}

void DurableOutbox::Drain() {
    EndPass();
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the worker may have taken a batch it is still sending.
    drained_.wait(lock, [&] { return waiting_.empty() && !sending_; });
}

void DurableOutbox::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // Stopping does not discard work: the thread ends only once the queue is empty.
        wake_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;   // stopping, and nothing is left
        std::vector<Held> batch;
        batch.swap(waiting_);
        std::vector<Clock::time_point> began;
        began.swap(waitingBegan_);
        sending_ = true;
        // Unlocked during the flush and the sends, so EndPass need not wait for them.
        lock.unlock();
        // Everything the loop stored before it handed these over is covered by this flush.
        sync_();
        for (Held& h : batch) {
            if (h.text) network_.SendShared(h.id, h.text);
            else network_.Close(h.id, std::move(h.reason));
        }
        for (const auto& b : began) sent_(b);
        lock.lock();
        sending_ = false;
        drained_.notify_all();
    }
}

}  // namespace qel::server
