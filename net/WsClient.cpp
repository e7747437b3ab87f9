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
class ClientSession : public std::enable_shared_from_this<ClientSession> {
public:
    ClientSession(asio::io_context& ioc, const ClientOptions& options, EventQueue<NetEvent>& events, ConnectionId id)
        : options_(options), events_(events), id_(id), resolver_(ioc), deadline_(ioc), ws_(ioc) {}

    void Start(std::string host, std::uint16_t port) {
        host_ = std::move(host);
        deadline_.expires_after(options_.connectTimeout);
        deadline_.async_wait([self = shared_from_this()](beast::error_code error) {
            if (!error) self->GiveUp("no answer in time");
        });
        resolver_.async_resolve(host_, std::to_string(port),
                                [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                                    self->OnResolved(error, std::move(found));
                                });
    }

    void Queue(std::string text) {
        if (finished_ || closing_) return;
        if (outbox_.size() >= options_.maxQueuedMessages) return Fail("the host does not read its messages");
        outbox_.push_back(std::move(text));
        if (open_ && outbox_.size() == 1) WriteNext();
    }

    void Close() {
        if (finished_) return;
        if (!open_) return GiveUp("cancelled");
        closing_ = true;
        if (outbox_.empty()) SendClose();
    }

    void Fail(std::string reason) {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        Finish(open_ ? NetEvent::Kind::Closed : NetEvent::Kind::Failed, std::move(reason));
    }

private:
    void GiveUp(std::string reason) {
        resolver_.cancel();
        Fail(std::move(reason));
    }

    void OnResolved(beast::error_code error, tcp::resolver::results_type found) {
        if (finished_) return;
        if (error) return Fail(fmt::format("cannot find '{}': {}", host_, error.message()));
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
        ws_.read_message_max(options_.maxMessageBytes);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = options_.connectTimeout;
        timeout.idle_timeout = options_.idleTimeout;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.async_handshake(host_, options_.path,
                            [self = shared_from_this()](beast::error_code error) { self->OnHandshake(error); });
    }

    void OnHandshake(beast::error_code error) {
        if (finished_) return;
        if (error) return Fail(fmt::format("handshake failed: {}", error.message()));
        deadline_.cancel();
        open_ = true;
        events_.Push(NetEvent{NetEvent::Kind::Opened, id_, {}, host_});
        ReadNext();
        if (!outbox_.empty()) WriteNext();
        if (closing_ && outbox_.empty()) SendClose();
    }

    void ReadNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            self->OnRead(error);
        });
    }

    void OnRead(beast::error_code error) {
        if (finished_) return;
        if (error) {
            if (error == websocket::error::message_too_big)
                return Fail(fmt::format("message larger than {} bytes", options_.maxMessageBytes));
            return Finish(NetEvent::Kind::Closed, CloseReason(ws_, error));
        }
        NetEvent event{NetEvent::Kind::Message, id_, beast::buffers_to_string(buffer_.data()), host_};
        buffer_.consume(buffer_.size());
        if (!events_.Push(std::move(event))) return Fail("too many events waiting");
        ReadNext();
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnWritten(error); });
    }

    void OnWritten(beast::error_code error) {
        if (finished_) return;
        if (error) return Fail(error.message());
        outbox_.pop_front();
        if (!outbox_.empty()) return WriteNext();
        if (closing_) SendClose();
    }

    void SendClose() {
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            self->Finish(NetEvent::Kind::Closed, "closed");
        });
    }

    void Finish(NetEvent::Kind kind, std::string reason) {
        if (finished_) return;
        finished_ = true;
        deadline_.cancel();
        events_.Push(NetEvent{kind, id_, std::move(reason), host_});
    }

    const ClientOptions& options_;
    EventQueue<NetEvent>& events_;
    ConnectionId id_;
    std::string host_;
    tcp::resolver resolver_;
    asio::steady_timer deadline_;
    Stream ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool open_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace

struct WsClient::Impl {
    explicit Impl(ClientOptions o) : options(std::move(o)), guard(asio::make_work_guard(ioc)) {
        thread = std::thread([this] { ioc.run(); });
    }
    ~Impl() {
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

bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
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
