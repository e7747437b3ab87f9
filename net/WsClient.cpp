/*
 * Keeps one client connection on a private network thread and splits typed addresses into host and
 * port. The owner's calls are posted to that thread, which alone touches the session and the
 * attempt counter, so neither needs a lock; results come back through the event queue that Poll
 * and Wait drain. Connect builds a fresh session that goes through resolve, connect, handshake and
 * pumping, and its end is reported as Failed or Closed. SplitHostPort stands apart and works on
 * text alone.
 */
#include "net/BeastWs.h"
#include "net/EventQueue.h"
#include "net/Transport.h"

#include <charconv>
#include <deque>
#include <optional>
#include <thread>

#include <fmt/format.h>

namespace qel::net {

using namespace beastws;

namespace {

// One attempt: resolve, connect, handshake, then read and write until the end. The
// whole attempt up to the handshake runs against one deadline.
class ClientSession : public MessagePump<ClientSession> {
public:
    ClientSession(asio::io_context& ioc, const ClientOptions& options, EventQueue<NetEvent>& events, ConnectionId id)
        : MessagePump(ioc, events, id, options.maxMessageBytes, options.maxQueuedMessages),
          options_(options),
          resolver_(ioc),
          deadline_(ioc) {}

    void Start(std::string host, std::uint16_t port) {
        host_ = std::move(host);
        deadline_.expires_after(options_.connectTimeout);
        // The handler's shared_ptr keeps the session alive while the timer runs. A cancelled timer
        // also calls it, but with an error, so GiveUp is skipped.
        deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error) self->GiveUp("no answer in time");
        });
        resolver_.async_resolve(host_, std::to_string(port),
                                [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                                    self->OnResolved(error, std::move(found));
                                });
    }

    // Before the handshake there is nothing to flush, so the attempt is given up; afterwards the
    // queued messages go out ahead of the close.
    void Close() {
        if (finished_) return;
        if (!open_) return GiveUp("cancelled");
        CloseAfterSending("");
    }

private:
    friend class MessagePump<ClientSession>;

    void GiveUp(std::string reason) {
        resolver_.cancel();
        Fail(std::move(reason));
    }

    void OnResolved(beast::error_code error, tcp::resolver::results_type found) {
        // A completion can already be waiting when the attempt ends, so each step tests finished_
        // before it touches the stream.
        if (finished_) return;
        if (error) return Fail(fmt::format("cannot find '{}': {}", host_, error.message()));
        // A name may resolve to several endpoints; they are tried in turn until one accepts.
        beast::get_lowest_layer(ws_).async_connect(
            found, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
                self->OnConnected(error);
            });
    }

    void OnConnected(beast::error_code error) {
        if (finished_) return;
        if (error) return Fail(error.message());
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);  // see WsServer
        ApplyLimits(options_.connectTimeout, options_.idleTimeout);
        ws_.async_handshake(host_, options_.path, [self = shared_from_this()](beast::error_code error) {
            if (self->finished_) return;
            if (error) return self->Fail(fmt::format("handshake failed: {}", error.message()));
            // Without this the connect deadline would cut off a connection that stands.
            self->deadline_.cancel();
            self->StartPumping(self->host_);
        });
    }

    // Before the handshake the attempt failed; after it the connection closed.
    void Ended(std::string reason) {
        // The waiting timer handler owns a reference to the session; cancelling releases it now
        // instead of when connectTimeout runs out.
        deadline_.cancel();
        events_.Push(NetEvent{open_ ? NetEvent::Kind::Closed : NetEvent::Kind::Failed, id_, std::move(reason), host_});
    }

    void CloseSent() { End("closed"); }

    // A reference to Impl's copy, which is declared before the io_context and so outlives the
    // handlers that hold sessions.
    const ClientOptions& options_;
    std::string host_;
    tcp::resolver resolver_;
    asio::steady_timer deadline_;
};

}  // namespace

struct WsClient::Impl {
    // The guard keeps run() from returning while no connection has work for it.
    explicit Impl(ClientOptions o) : options(std::move(o)), guard(asio::make_work_guard(ioc)) {
        thread = std::thread([this] { ioc.run(); });
    }
    ~Impl() {
        // Posted because the session belongs to the network thread. The join below then makes sure
        // nothing still uses the members when they are destroyed.
        asio::post(ioc, [this] {
            if (session) session->Fail("closed");
            session.reset();
            guard.reset();
            ioc.stop();
        });
        thread.join();
    }

    ClientOptions options;
    asio::io_context ioc;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    EventQueue<NetEvent> events;
    std::shared_ptr<ClientSession> session;  // network thread only
    ConnectionId attempts = 0;                // network thread only
    std::thread thread;
};

WsClient::WsClient(ClientOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

WsClient::~WsClient() = default;

void WsClient::Connect(std::string host, std::uint16_t port) {
    asio::post(impl_->ioc, [impl = impl_.get(), host = std::move(host), port]() mutable {
        // The old session is ended before the new one exists, so one attempt is current at a time;
        // ids count up from 1.
        if (impl->session) impl->session->Fail("replaced");
        impl->session = std::make_shared<ClientSession>(impl->ioc, impl->options, impl->events, ++impl->attempts);
        impl->session->Start(std::move(host), port);
    });
}

void WsClient::Send(std::string text) {
    asio::post(impl_->ioc, [impl = impl_.get(), text = std::move(text)]() mutable {
        if (impl->session) impl->session->Queue(std::move(text));
    });
}

void WsClient::Close() {
    asio::post(impl_->ioc, [impl = impl_.get()] {
        if (impl->session) impl->session->Close();
    });
}

std::vector<NetEvent> WsClient::Poll() { return impl_->events.Drain(); }

std::vector<NetEvent> WsClient::Wait(std::chrono::milliseconds limit) { return impl_->events.WaitAndDrain(limit); }

// On false the host is untouched, but port may already hold defaultPort. For "[::1]:8080" the
// bracket closes at index 4, so the three characters after '[' are the host and "8080" is the port
// text.
bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Tells a missing port from an empty one: "host" takes defaultPort, while "host:" is refused.
    std::optional<std::string_view> portText;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) portText = rest.substr(1);
        text = text.substr(1, close - 1);
    } else if (const auto colon = text.find(':'); colon != std::string_view::npos && text.rfind(':') == colon) {
        portText = text.substr(colon + 1);
        text = text.substr(0, colon);
    }  // several colons without brackets: a bare IPv6 address
    if (text.empty()) return false;
    port = defaultPort;
    if (portText) {
        // Wider than a port, so 70000 is read whole and fails the range check; "80x" fails because
        // reading stops before the end.
        unsigned value = 0;
        const char* end = portText->data() + portText->size();
        const auto [stop, error] = std::from_chars(portText->data(), end, value);
        if (portText->empty() || error != std::errc() || stop != end || value == 0 || value > 65535) return false;
        port = static_cast<std::uint16_t>(value);
    }
    host = std::string(text);
    return true;
}

}  // namespace qel::net
