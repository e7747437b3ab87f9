#pragma once
// Password hashing and checking on threads of their own. Each costs about a tenth of a
// second and 64 MiB by design (that is what makes guessing dear), so the server's one
// loop hands them here and takes the results on a later tick; the moves of every match
// go on meanwhile. Bounded: past `maxWaiting` jobs a submission is refused.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel::server {

class PasswordWorker {
public:
    struct Job {
        std::uint64_t ticket = 0;
        std::string password;
        std::string hash;   // the stored hash to check against; empty: make a new hash
    };
    struct Done {
        std::uint64_t ticket = 0;
        bool ok = false;    // the password matches, or the new hash was made
        std::string hash;   // the new hash
    };

    explicit PasswordWorker(int threads = 2, std::size_t maxWaiting = 64);
    ~PasswordWorker();   // drops what waits, finishes what runs
    PasswordWorker(const PasswordWorker&) = delete;
    PasswordWorker& operator=(const PasswordWorker&) = delete;

    bool Submit(Job job);
    std::vector<Done> TakeDone();

private:
    void Work();

    std::size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> waiting_;
    std::vector<Done> done_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace qel::server
