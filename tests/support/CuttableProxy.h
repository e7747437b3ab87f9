#pragma once
// A TCP relay on loopback that a test can cut: every connection made to it is carried to
// an upstream port, byte for byte, until Cut() closes all that stand (new ones are still
// carried afterwards). It plays a network that drops under a running match, and keeps
// every byte it carried, per connection and direction, for a test that looks at what a
// network would see.
#include "tests/support/Loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

class CuttableProxy {
public:
    // The address leaves the port at 0, so the system picks a free one and getsockname reads it
    // back for port(). The thread starts last, when the listener is ready for it.
    explicit CuttableProxy(std::uint16_t upstream) : upstream_(upstream) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~CuttableProxy() {
        stop_ = true;
        thread_.join();
        Cut();
        ::close(listener_);
    }
    CuttableProxy(const CuttableProxy&) = delete;
    CuttableProxy& operator=(const CuttableProxy&) = delete;

    std::uint16_t port() const { return port_; }

    // What each connection carried, in the order they came: toServer and toClient.
    struct Carried {
        std::string toServer, toClient;
    };
    std::vector<Carried> carried() {
        std::lock_guard lock(mutex_);
        return carried_;
    }

    void Cut() {
        std::lock_guard lock(mutex_);
        for (auto& [a, b] : pairs_) {
            ::shutdown(a, SHUT_RDWR);
            ::shutdown(b, SHUT_RDWR);
        }
    }
    // A network that stays down: what stands is cut and every new connection is closed as
    // soon as it comes, until Up().
    void Down() {
        down_ = true;
        Cut();
    }
    // A network that goes silent without a word: what stands carries nothing either way and
    // is not closed (each end finds out by its own silence limit), and every new connection
    // is closed as it comes, until Up(), which cuts what went silent, as a link long down
    // finds its old connections dead.
    void Silence() { silent_ = true; }
    void Up() {
        if (silent_) Cut();
        silent_ = false;
        down_ = false;
    }

private:
    void Run() {
        std::vector<char> buffer(64 * 1024);
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            if (!silent_) {
                std::lock_guard lock(mutex_);
                for (auto& [a, b] : pairs_) {
                    fds.push_back({a, POLLIN, 0});
                    fds.push_back({b, POLLIN, 0});
                }
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if (fds[0].revents & POLLIN) Accept();
            if (silent_) continue;
            std::lock_guard lock(mutex_);
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                auto& pair = pairs_[(i - 1) / 2];
                const int from = fds[i].fd, to = from == pair.first ? pair.second : pair.first;
                const auto n = ::recv(from, buffer.data(), buffer.size(), 0);
                if (n > 0) {
                    auto& record = carried_[numbers_[(i - 1) / 2]];
                    (from == pair.first ? record.toServer : record.toClient).append(buffer.data(), static_cast<std::size_t>(n));
                }
                if (n <= 0 || ::send(to, buffer.data(), static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
                    ::shutdown(pair.first, SHUT_RDWR);
                    ::shutdown(pair.second, SHUT_RDWR);
                }
            }
            // Drop the pairs that ended.
            std::vector<std::pair<int, int>> alive;
            std::vector<std::size_t> aliveNumbers;
            for (std::size_t k = 0; k < pairs_.size(); ++k) {
                const auto [a, b] = pairs_[k];
                pollfd probe[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
                char c;
                const bool dead = ::poll(probe, 2, 0) > 0 &&
                                  (((probe[0].revents & POLLIN) && ::recv(a, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) ||
                                   ((probe[1].revents & POLLIN) && ::recv(b, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0));
                if (dead) {
                    ::close(a);
                    ::close(b);
                } else {
                    alive.emplace_back(a, b);
                    aliveNumbers.push_back(numbers_[k]);
                }
            }
            pairs_ = std::move(alive);
            numbers_ = std::move(aliveNumbers);
        }
    }

    void Accept() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        if (down_ || silent_) {
            ::close(client);
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(upstream_);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        std::lock_guard lock(mutex_);
        pairs_.emplace_back(client, server);
        numbers_.push_back(carried_.size());
        carried_.emplace_back();
    }

    std::uint16_t upstream_;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> down_{false};
    std::atomic<bool> silent_{false};
    std::mutex mutex_;
    std::vector<std::pair<int, int>> pairs_;
    std::vector<std::size_t> numbers_;   // beside pairs_: each one's place in carried_
    std::vector<Carried> carried_;
    std::thread thread_;
};

}  // namespace qel::test
