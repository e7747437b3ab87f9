#pragma once
// What an operator's monitoring reads of a running qel-server: counters and gauges kept
// by the loop (atomics, so the network thread reads them while the loop writes), and the
// two pages it serves, /healthz and /metrics (Prometheus' text format). Nothing here names
// a player, a match, a token or an address.
#include "net/Protocol.h"
#include "net/Transport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qel::server {

// Room for every error code the protocol has (and some it may get).
inline constexpr std::size_t kErrorCodes = 64;

// Seconds, Prometheus style: how many observations were at most each bound.
class LatencyHistogram {
public:
    static constexpr std::array<double, 12> kBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                    0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    void Observe(std::chrono::steady_clock::duration d);
    // The exposition lines of the histogram `name`.
    std::string Text(std::string_view name, std::string_view help) const;

private:
    std::array<std::atomic<std::uint64_t>, kBounds.size()> buckets_{};   // each bound's own, not cumulative
    std::atomic<std::uint64_t> count_{0};
    std::atomic<std::uint64_t> sumMicros_{0};
};

struct ServerMetrics {
    std::atomic<std::int64_t> connections{0};
    std::atomic<std::int64_t> matchesOpen{0};      // waiting in the lobby
    std::atomic<std::int64_t> matchesRunning{0};   // both seats taken
    std::atomic<std::uint64_t> moves{0};
    std::atomic<std::uint64_t> storeErrors{0};
    std::atomic<std::uint64_t> connectionsRefused{0};   // before their WebSocket stood
    std::array<std::atomic<std::uint64_t>, kErrorCodes> refusals{};
    LatencyHistogram relay;   // a move taken in to its answers handed to the network
    // /healthz: the loop runs, and the store answers (always, for the memory store).
    std::atomic<bool> serving{false};
    std::atomic<bool> storeAnswers{true};

    void Refused(net::ErrorCode code) {
        if (const auto i = static_cast<std::size_t>(code); i < refusals.size()) ++refusals[i];
    }
    std::string Text() const;
};

// /healthz and /metrics; nothing for any other path.
std::optional<net::HttpPage> OperatorPageFor(std::string_view path, const ServerMetrics& metrics);

}  // namespace qel::server
