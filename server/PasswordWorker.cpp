/*
 * Runs password jobs on a fixed set of threads so that the caller does not wait for the hashing.
 * Submit queues a job, Work does it outside the lock, and TakeDone hands over the finished ones,
 * which the caller matches to requests by ticket. One mutex guards both queues and the stop flag.
 */
#include "server/PasswordWorker.h"

#include "server/Passwords.h"

#include <exception>

namespace qel::server {

PasswordWorker::PasswordWorker(int threads, std::size_t maxWaiting) : maxWaiting_(maxWaiting) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

PasswordWorker::~PasswordWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The tickets dropped here never reach TakeDone.
        waiting_.clear();
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

bool PasswordWorker::Submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        // Counts only jobs not yet picked up: two busy threads and a limit of 64 make 66 accepted
        // jobs.
        if (waiting_.size() >= maxWaiting_) return false;
        waiting_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

std::vector<PasswordWorker::Done> PasswordWorker::TakeDone() {
    std::lock_guard lock(mutex_);
    std::vector<Done> out;
    out.swap(done_);
    return out;
}

void PasswordWorker::Work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        // The queue lock is released by now, so a slow hash blocks neither Submit nor TakeDone.
        Done done{job.ticket, false, {}};
        try {
            if (job.hash.empty()) {
                done.hash = HashPassword(job.password);
                done.ok = true;
            } else {
                done.ok = VerifyPassword(job.hash, job.password);
            }
        } catch (const std::exception&) {
            done.ok = false;   // out of memory: the request fails, the server goes on
        }
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(done));
    }
}

}  // namespace qel::server
