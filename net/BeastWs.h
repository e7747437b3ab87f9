#pragma once
// The one header that brings in Asio, Beast and OpenSSL, for the transport's .cpp files only.
// <utility> first: with GCC 12 and C++20, Asio's awaitable header needs std::exchange
// declared before it is read.
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "net/EventQueue.h"
#include "net/Transport.h"

namespace qel::net::beastws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
// What a WebSocket runs on: plain TCP (ws://) or TLS over TCP (wss://).
using PlainLayer = beast::tcp_stream;
using TlsLayer = beast::ssl_stream<beast::tcp_stream>;
using Stream = websocket::stream<PlainLayer>;

// The text of a finished read: a close by the peer says its reason, anything else
// names the error.
template <class Ws>
std::string CloseReason(const Ws& ws, const beast::error_code& error) {
    if (error == websocket::error::closed) {
        const auto& reason = ws.reason();
        return reason.reason.empty() ? std::string("closed by the peer") : std::string(reason.reason.c_str());
    }
    return error.message();
}

// The network thread's events go to the owner's queue together: those of the handlers that
// are ready now are handed over with one lock and one wake-up of the owner, once those
// handlers have run (the flush is posted behind them), not one by one.
class EventBatch {
public:
    EventBatch(asio::io_context& ioc, EventQueue<NetEvent>& queue) : ioc_(ioc), queue_(queue) {}

    // False when the owner's queue is full.
    bool Push(NetEvent event) {
        if (queue_.Size() + batch_.size() >= queue_.Limit()) return false;
        batch_.push_back(std::move(event));
        if (batch_.size() == 1) asio::post(ioc_, [this] { Flush(); });
        return true;
    }
    // Also called once the I/O context has stopped, for what its last handlers pushed.
    void Flush() { queue_.PushAll(batch_); }

private:
    asio::io_context& ioc_;
    EventQueue<NetEvent>& queue_;
    std::vector<NetEvent> batch_;
};

// What the owner does with a connection, whatever it runs on.
class Connection {
public:
    virtual ~Connection() = default;
    // Past the limit the peer is too slow to be served: the connection ends. The text is
    // shared: the same one may be queued for many connections.
    virtual void Queue(SharedText text) = 0;
    virtual void CloseAfterSending(std::string reason) = 0;
    // Ends the connection at once, without a close handshake.
    virtual void Fail(std::string reason) = 0;
};

// What both ends do with a connection that stands: each message read goes to the owner's
// queue; the queued texts are written one after another; a close waits for the last one.
// Derived reports the end through Ended(reason), called once, and may act when its own
// close frame went out through CloseSent(). Interface is Connection or one built on it.
template <class Derived, class Layer, class Interface = Connection>
class MessagePump : public Interface, public std::enable_shared_from_this<Derived> {
public:
    void Queue(SharedText text) override {
        if (finished_ || closing_) return;
        if (outbox_.size() >= maxQueued_) return Fail("the peer does not read its messages");
        outbox_.push_back(std::move(text));
        if (open_ && outbox_.size() == 1) WriteNext();
    }

    void CloseAfterSending(std::string reason) override {
        if (finished_ || closing_) return;
        closing_ = true;
        closeReason_ = std::move(reason);
        if (open_ && outbox_.empty()) SendClose();
    }

    void Fail(std::string reason) override {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        End(std::move(reason));
    }

protected:
    template <class... LayerArgs>
    MessagePump(EventBatch& events, ConnectionId id, std::size_t maxBytes, std::size_t maxQueued,
                LayerArgs&&... layerArgs)
        : ws_(std::forward<LayerArgs>(layerArgs)...), events_(events), id_(id), maxBytes_(maxBytes), maxQueued_(maxQueued) {}

    // Handshake and idle limits with keep-alive pings, and the message size limit. The
    // TCP stream's own deadline (used up to here) stops: the WebSocket keeps the time now.
    void ApplyLimits(std::chrono::milliseconds handshake, std::chrono::milliseconds idle) {
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = handshake;
        timeout.idle_timeout = idle;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(maxBytes_);
    }

    // The handshake is done: tell the owner and start both directions.
    void StartPumping(const std::string& peer, bool secure) {
        open_ = true;
        NetEvent opened{NetEvent::Kind::Opened, id_, {}, peer};
        opened.secure = secure;
        beast::error_code error;
        const auto remote = beast::get_lowest_layer(ws_).socket().remote_endpoint(error);
        if (!error) opened.address = remote.address().to_string();
        events_.Push(std::move(opened));
        peer_ = peer;
        ReadNext();
        if (!outbox_.empty()) WriteNext();
        if (closing_ && outbox_.empty()) SendClose();
    }

    void End(std::string reason) {
        if (finished_) return;
        finished_ = true;
        static_cast<Derived&>(*this).Ended(std::move(reason));
    }

    websocket::stream<Layer> ws_;
    EventBatch& events_;
    ConnectionId id_;
    std::string peer_;
    bool open_ = false;
    bool finished_ = false;

private:
    std::shared_ptr<Derived> Self() { return this->shared_from_this(); }

    void ReadNext() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code error, std::size_t) { self->OnRead(error); });
    }

    void OnRead(beast::error_code error) {
        if (finished_) return;
        if (error) {
            if (error == websocket::error::message_too_big)
                return Fail(fmt::format("message larger than {} bytes", maxBytes_));
            return End(CloseReason(ws_, error));
        }
        // The protocol is text: a binary frame is a broken or hostile peer, closed unread.
        if (ws_.got_binary()) return Fail("a binary frame: the protocol's messages are text");
        NetEvent event{NetEvent::Kind::Message, id_, beast::buffers_to_string(buffer_.data()), peer_};
        buffer_.consume(buffer_.size());
        if (!events_.Push(std::move(event))) return Fail("too many events waiting");
        ReadNext();
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(*outbox_.front()),
                        [self = Self()](beast::error_code error, std::size_t) { self->OnWritten(error); });
    }

    void OnWritten(beast::error_code error) {
        if (finished_) return;
        if (error) return Fail(error.message());
        outbox_.pop_front();
        if (!outbox_.empty()) return WriteNext();
        if (closing_) SendClose();
    }

    void SendClose() {
        ws_.async_close(websocket::close_reason(websocket::close_code::normal, closeReason_),
                        [self = Self()](beast::error_code) { self->CloseSent(); });
    }

    beast::flat_buffer buffer_;
    std::deque<SharedText> outbox_;
    std::string closeReason_;
    std::size_t maxBytes_;
    std::size_t maxQueued_;
    bool closing_ = false;
};

}  // namespace qel::net::beastws
