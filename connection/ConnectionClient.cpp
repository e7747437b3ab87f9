/*
 * Runs one link to a host through connecting, talking, breaking and retrying. Open makes the
 * transport, and Poll then drives everything: it turns transport events into the owner's events
 * and starts a reconnect when one is due, so without regular calls nothing is retried. Seated is
 * the turning point: before it a break is reported as Lost, after it the break opens a retry
 * window. That window is open exactly while retryUntil_ is not negative.
 */
#include "connection/ConnectionClient.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

#include <fmt/format.h>

#include <chrono>

namespace qel {

std::unique_ptr<net::Transport> MakeWsTransport() {
    net::ClientOptions options;
    options.connectTimeout = std::chrono::milliseconds(4000);
    return std::make_unique<net::WsClient>(options);
}

// The clock's starting point is arbitrary, so only differences between two readings mean anything;
// changes to the wall clock do not disturb them.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ConnectionClient::ConnectionClient(std::string tokenKey, MakeTransport make, Clock now)
    : tokenKey_(std::move(tokenKey)), make_(std::move(make)), now_(std::move(now)) {}

ConnectionClient::~ConnectionClient() { Close(); }

namespace {

// What a kept token starts with: "host:port " (ws://) or "wss://host:port ".
std::string SeatPrefix(const std::string& host, std::uint16_t port, net::Security security) {
    // The closing space ends the port: without it a search for port 80 would also match a seat
    // kept for port 8080.
    return fmt::format("{}{}:{} ", security == net::Security::Tls ? "wss://" : "", host, port);
}

}  // namespace

std::string ConnectionClient::KeptToken(const std::string& host, std::uint16_t port, net::Security security) const {
    const std::string kept = engine::PlayerPrefs::GetString(tokenKey_);
    const std::string prefix = SeatPrefix(host, port, security);
    return kept.rfind(prefix, 0) == 0 ? kept.substr(prefix.size()) : std::string();
}

// Close comes first to drop the old link and any retry window. Clearing seated_ makes a failure of
// the new link count as Lost until Seated is called again; links_ runs on, so link numbers do not
// repeat.
void ConnectionClient::Open(const std::string& host, std::uint16_t port, net::Security security, std::string token) {
    Close();
    host_ = host;
    port_ = port;
    security_ = security;
    token_ = std::move(token);
    seated_ = false;
    transport_ = make_();
    transport_->Connect(host_, port_, security_);
}

// Only sets the target and the time; Poll makes the attempt, and only inside a retry window, whose
// end does not move. Call it after the Retrying event, because OnClosed sets its own pause of one
// second.
void ConnectionClient::RetryAt(const std::string& host, std::uint16_t port, net::Security security, double pauseSeconds) {
    host_ = host;
    port_ = port;
    security_ = security;
    nextAttemptAt_ = now_() + pauseSeconds;
}

// Without an open link the message is dropped, not queued; a caller that must know compares Link()
// before and after.
void ConnectionClient::Send(const net::Message& message) {
    if (transport_ && open_) transport_->Send(net::Encode(message));
}

// Leaves token_, seated_ and the host as they were, so an owner told GaveUp can still ask
// IsSeated() and Host().
void ConnectionClient::Close() {
    if (transport_) transport_->Close();
    transport_.reset();
    open_ = false;
    retryUntil_ = -1;
}

// The token is stored under the current target, which RetryAt may have changed since Open.
void ConnectionClient::Seated(const std::string& token) {
    seated_ = true;
    token_ = token;
    engine::PlayerPrefs::SetString(tokenKey_, SeatPrefix(host_, port_, security_) + token_);
    engine::PlayerPrefs::Save();  // a killed program must find it again
}

void ConnectionClient::ForgetToken() {
    token_.clear();
    engine::PlayerPrefs::DeleteKey(tokenKey_);
}

std::vector<ConnectionClient::Event> ConnectionClient::Poll() {
    std::vector<Event> events;
    if (!transport_) return events;
    for (const net::NetEvent& event : transport_->Poll()) {
        switch (event.kind) {
            case net::NetEvent::Kind::Opened:
                open_ = true;
                ++links_;
                secure_ = event.secure;
                address_ = event.address;
                // Ends the retry window, so the next break gets the full 70 seconds and is
                // reported as first again.
                retryUntil_ = -1;
                events.push_back({Event::Kind::Opened, {}, {}});
                break;
            case net::NetEvent::Kind::Message: {
                net::Decoded decoded = net::Decode(event.text);
                if (!decoded.ok()) {
                    // Close also ends any retry window: a host that sends unreadable data is not
                    // tried again, even with a seat held.
                    events.push_back({Event::Kind::Broken, {}, decoded.error().detail});
                    Close();
                    return events;
                }
                events.push_back({Event::Kind::Message, decoded.message(), {}});
                break;
            }
            case net::NetEvent::Kind::Failed:
            case net::NetEvent::Kind::Closed:
                open_ = false;
                OnClosed(event.text, event.kind == net::NetEvent::Kind::Failed ? event.failure : net::Failure::None, events);
                break;
        }
        // OnClosed may have given up and dropped the transport; a later event of this batch must
        // not mark the link open again.
        if (!transport_) return events;
    }
    // For a break at second 100 the window ends at 170 and the first attempt is due at 101. Giving
    // up is checked here only when an attempt is due, so a long pause from RetryAt also delays
    // GaveUp.
    if (!open_ && retryUntil_ >= 0 && now_() >= nextAttemptAt_) {
        if (now_() > retryUntil_) {
            events.push_back({Event::Kind::GaveUp, {}, "the host did not come back"});
            Close();
            return events;
        }
        nextAttemptAt_ = now_() + 1.0;
        transport_->Connect(host_, port_, security_);
    }
    return events;
}

void ConnectionClient::OnClosed(const std::string& why, net::Failure failure, std::vector<Event>& events) {
    if (!seated_) {
        Event lost{Event::Kind::Lost, {}, why};
        lost.failure = failure;
        events.push_back(std::move(lost));
        return;
    }
    // Only the first break sets the deadline; failed retries leave it alone, or the window would
    // never run out.
    const bool first = retryUntil_ < 0;
    if (first) {
        engine::Log("the connection to the host was lost ({}); trying again for {} s", why, kRetrySeconds);
        retryUntil_ = now_() + kRetrySeconds;
    }
    events.push_back({Event::Kind::Retrying, {}, why, first});
    nextAttemptAt_ = now_() + 1.0;
    if (now_() > retryUntil_) {
        events.push_back({Event::Kind::GaveUp, {}, "the host did not come back"});
        Close();
    }
}

}  // namespace qel
