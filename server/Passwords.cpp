/*
 * Hashes and checks passwords through libsodium, and works out the wait after wrong guesses by
 * plain arithmetic. Both password functions start the library before they use it.
 */
#include "server/Passwords.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace qel::server {

namespace {
void StartSodium() {
    // Runs once even when several threads arrive together; sodium_init returns 1 if the library
    // was already started, hence the >= 0.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium cannot start");
}
}  // namespace

std::string HashPassword(std::string_view password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    return hash;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    StartSodium();
    // The library reads a NUL-terminated string of at most STRBYTES: anything longer is
    // not one of our hashes.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

WrongPasswordBackoff::Duration WrongPasswordBackoff::DelayAfter(int wrongSoFar) {
    constexpr int kFreeTries = 2;
    constexpr Duration kFirst{500}, kMost{8000};
    if (wrongSoFar < kFreeTries) return Duration{0};
    // Two wrong tries give 500 ms, three 1000, six 8000. The limit of 10 keeps the shift small
    // however many more follow.
    const int doublings = std::min(wrongSoFar - kFreeTries, 10);
    return std::min(kFirst * (1 << doublings), kMost);
}

}  // namespace qel::server
