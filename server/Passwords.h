#pragma once
// Match passwords: kept only as salted, slow hashes (libsodium's crypto_pwhash_str with
// its interactive limits), compared by the library in constant time. A connection that
// keeps guessing is slowed down by a growing wait before each further answer.
#include <chrono>
#include <string>
#include <string_view>

namespace qel::server {

// The hash text to store; throws std::runtime_error when libsodium cannot start or runs
// out of memory (the server answers with an internal error then).
std::string HashPassword(std::string_view password);
// True when `password` matches `hash`; false for a wrong password and a damaged hash.
bool VerifyPassword(std::string_view hash, std::string_view password);

// Per connection: how long the next password answer waits after `wrongSoFar` wrong ones.
// None after the first two, then doubling from half a second, at most eight seconds.
class WrongPasswordBackoff {
public:
    using Duration = std::chrono::milliseconds;
    static Duration DelayAfter(int wrongSoFar);

    void RecordWrong() { ++wrong_; }
    int wrong() const { return wrong_; }
    Duration NextDelay() const { return DelayAfter(wrong_); }

private:
    int wrong_ = 0;
};

}  // namespace qel::server
