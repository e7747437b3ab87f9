// The slow link of the namespace test, qel-delay-relay, as a real program on loopback in front
// of an echo server: every byte comes back whole and in order, no sooner than the delay each
// way, and an end of stream reaches the other side (after the bytes before it) and comes back.
#include "tests/support/ChildProcess.h"
#include "tests/support/Loopback.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <thread>

namespace qel::test {
namespace {

using namespace std::chrono_literals;

// Accepts one connection and sends back what it reads until the end of its stream, then ends its own.
class EchoServer {
public:
    EchoServer() {
        thread_ = std::thread([this] {
            const int fd = ::accept(listener_.fd, nullptr, nullptr);
            if (fd < 0) return;
            char buffer[8192];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = ::write(fd, buffer + sent, static_cast<std::size_t>(n - sent));
                    if (w <= 0) break;
                    sent += w;
                }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        });
    }
    ~EchoServer() {
        ::shutdown(listener_.fd, SHUT_RDWR);
        thread_.join();
    }
    std::uint16_t port() const { return listener_.port; }

private:
    SilentListener listener_;
    std::thread thread_;
};

// Reads what comes on fd until its end (ended) or until `limit` passes.
std::string ReadToEnd(int fd, std::chrono::seconds limit, bool& ended) {
    std::string all;
    const auto end = std::chrono::steady_clock::now() + limit;
    char buffer[8192];
    ended = false;
    while (!ended && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        ended = n == 0;
        if (n < 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    return all;
}

TEST(DelayRelay, CarriesEveryByteInOrderNoSoonerThanTheDelayEachWayAndPassesTheEndOn) {
    EchoServer echo;
    const auto log = std::filesystem::temp_directory_path() / ("qel-delay-relay-" + std::to_string(::getpid()) + ".log");
    std::filesystem::remove(log);
    ChildProcess relay({QEL_DELAY_RELAY, "127.0.0.1", "127.0.0.1", std::to_string(echo.port()), "300"}, log);
    static const std::regex listening(R"(relaying on 127\.0\.0\.1:([0-9]+))");
    std::smatch m;
    std::string said;
    ASSERT_TRUE(WaitUntil([&] { return std::regex_search(said = relay.Log(), m, listening); }, 60s)) << said;
    const int fd = ConnectToLoopback(static_cast<std::uint16_t>(std::stoi(m[1].str())));
    ASSERT_GE(fd, 0);

    // The first byte alone: its way there and back takes both delays at the least.
    const auto sentAt = std::chrono::steady_clock::now();
    ASSERT_EQ(::write(fd, "q", 1), 1);
    char first = 0;
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 60000), 1);
    ASSERT_EQ(::read(fd, &first, 1), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - sentAt, 600ms);
    EXPECT_EQ(first, 'q');

    // Much more than one read's worth, then the end of our stream.
    std::string payload(3 * 1024 * 1024, '\0');
    std::mt19937 bytes(7);
    for (char& c : payload) c = static_cast<char>(bytes());
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < payload.size();) {
            const ssize_t w = ::write(fd, payload.data() + sent, payload.size() - sent);
            if (w <= 0) return;
            sent += static_cast<std::size_t>(w);
        }
        ::shutdown(fd, SHUT_WR);
    });
    bool ended = false;
    const std::string back = ReadToEnd(fd, 120s, ended);
    writer.join();
    ::close(fd);
    relay.Stop();
    std::filesystem::remove(log);
    EXPECT_TRUE(ended) << "our end of stream went to the echo server, and its end came back";
    EXPECT_EQ(back.size(), payload.size());
    EXPECT_TRUE(back == payload) << "the bytes came back changed or out of order";
}

}  // namespace
}  // namespace qel::test
