/*
 * Counts how long moves take and renders the server's counters as the text a monitoring system
 * reads. The histogram keeps separate buckets and adds them up only when it is rendered,
 * ServerMetrics::Text puts it among the other counters, and OperatorPageFor picks the page for a
 * path. Pages read the same atomics that the server's loop writes, without a lock.
 */
#include "server/ServerMetrics.h"

#include <fmt/format.h>

namespace qel::server {

// Adds to the first bucket whose bound holds the duration: 3 ms passes over 0.0025 and lands in
// 0.005. Anything above 2.5 s lands in no bucket and shows only in the count, which Text writes as
// +Inf.
void LatencyHistogram::Observe(std::chrono::steady_clock::duration d) {
    const double seconds = std::chrono::duration<double>(d).count();
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
        if (seconds <= kBounds[i]) {
            ++buckets_[i];
            break;
        }
    }
    ++count_;
    sumMicros_ += static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
}

std::string LatencyHistogram::Text(std::string_view name, std::string_view help) const {
    std::string text = fmt::format("# HELP {0} {1}\n# TYPE {0} histogram\n", name, help);
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
        // The format wants each bucket to include the smaller ones: own counts of 2, 0 and 5 come
        // out as 2, 2 and 7.
        cumulative += buckets_[i].load();
        text += fmt::format("{}_bucket{{le=\"{}\"}} {}\n", name, kBounds[i], cumulative);
    }
    const std::uint64_t count = count_.load();
    text += fmt::format("{0}_bucket{{le=\"+Inf\"}} {1}\n{0}_sum {2}\n{0}_count {1}\n", name, count,
                        static_cast<double>(sumMicros_.load()) / 1e6);
    return text;
}

namespace {

std::string Metric(std::string_view name, std::string_view type, std::string_view help, std::int64_t value) {
    return fmt::format("# HELP {0} {1}\n# TYPE {0} {2}\n{0} {3}\n", name, help, type, value);
}

}  // namespace

std::string ServerMetrics::Text() const {
    std::string text;
    text += Metric("qel_connections", "gauge", "Players connected now.", connections.load());
    text += fmt::format("# HELP qel_matches Matches held now, by state.\n# TYPE qel_matches gauge\n"
                        "qel_matches{{state=\"open\"}} {}\nqel_matches{{state=\"running\"}} {}\n",
                        matchesOpen.load(), matchesRunning.load());
    text += Metric("qel_moves_total", "counter", "Moves taken since the start.", static_cast<std::int64_t>(moves.load()));
    text += Metric("qel_store_errors_total", "counter", "Changes the match store did not take.",
                   static_cast<std::int64_t>(storeErrors.load()));
    text += Metric("qel_connections_refused_total", "counter", "Connections refused before their WebSocket stood.",
                   static_cast<std::int64_t>(connectionsRefused.load()));
    text += "# HELP qel_refusals_total Requests refused, by error code.\n# TYPE qel_refusals_total counter\n";
    for (std::size_t i = 0; i < kErrorCodes; ++i) {
        const auto code = static_cast<net::ErrorCode>(i);
        const std::string_view name = net::ErrorCodeName(code);
        // A number is listed only when its name leads back to the same code, which leaves out the
        // unused slots of the array. Codes never refused are still listed, with 0.
        if (net::ErrorCodeFromName(name) != code) continue;   // no code of this number
        text += fmt::format("qel_refusals_total{{code=\"{}\"}} {}\n", name, refusals[i].load());
    }
    text += relay.Text("qel_relay_seconds", "From a move taken in to its answers handed to the network, disk flush included.");
    text += Metric("qel_up", "gauge", "1 while the server serves and its store answers.", serving && storeAnswers ? 1 : 0);
    return text;
}

std::optional<net::HttpPage> OperatorPageFor(std::string_view path, const ServerMetrics& metrics) {
    if (path == "/healthz") {
        // Asked before the store, so a server that is starting or stopping says so whatever its
        // store does.
        if (!metrics.serving) return net::HttpPage{503, "text/plain", "not serving\n"};
        if (!metrics.storeAnswers) return net::HttpPage{503, "text/plain", "the match store does not answer\n"};
        return net::HttpPage{200, "text/plain", "ok\n"};
    }
    if (path == "/metrics") return net::HttpPage{200, "text/plain; version=0.0.4; charset=utf-8", metrics.Text()};
    return std::nullopt;
}

}  // namespace qel::server
