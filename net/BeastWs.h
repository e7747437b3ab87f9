#pragma once
// The one header that brings in Asio and Beast, for the transport's .cpp files only.
// <utility> first: with GCC 12 and C++20, Asio's awaitable header needs std::exchange
// declared before it is read.
#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "net/EventQueue.h"
#include "net/Transport.h"

namespace qel::net::beastws {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Stream = websocket::stream<beast::tcp_stream>;

// The text of a finished read: a close by the peer says its reason, anything else
// names the error.
inline std::string CloseReason(const Stream& ws, const beast::error_code& error) {
    if (error == websocket::error::closed) {
        const auto& reason = ws.reason();
        return reason.reason.empty() ? std::string("closed by the peer") : std::string(reason.reason.c_str());
    }
    return error.message();
}

// What both ends do with a connection that stands: each message read goes to the owner's
// queue; the queued texts are written one after another; a close waits for the last one.
// Derived reports the end through Ended(reason), called once, and may act when its own
// close frame went out through CloseSent().
template <class Derived>
class MessagePump : public std::enable_shared_from_this<Derived> {
public:
    // Past the limit the peer is too slow to be served: the connection ends.
    void Queue(std::string text) {
        if (finished_ || closing_) return;
        if (outbox_.size() >= maxQueued_) return Fail("the peer does not read its messages");
        outbox_.push_back(std::move(text));
        if (open_ && outbox_.size() == 1) WriteNext();
    }

    void CloseAfterSending(std::string reason) {
        if (finished_ || closing_) return;
        closing_ = true;
        closeReason_ = std::move(reason);
        if (open_ && outbox_.empty()) SendClose();
    }

    // Ends the connection at once, without a close handshake.
    void Fail(std::string reason) {
        if (finished_) return;
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        End(std::move(reason));
    }

protected:
    template <class StreamArg>
    MessagePump(StreamArg&& streamArg, EventQueue<NetEvent>& events, ConnectionId id, std::size_t maxBytes,
                std::size_t maxQueued)
        : ws_(std::forward<StreamArg>(streamArg)), events_(events), id_(id), maxBytes_(maxBytes), maxQueued_(maxQueued) {}

    // Handshake and idle limits with keep-alive pings, and the message size limit.
    void ApplyLimits(std::chrono::milliseconds handshake, std::chrono::milliseconds idle) {
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = handshake;
        timeout.idle_timeout = idle;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(maxBytes_);
    }

    // The handshake is done: tell the owner and start both directions.
    void StartPumping(const std::string& peer) {
        open_ = true;
        events_.Push(NetEvent{NetEvent::Kind::Opened, id_, {}, peer});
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

    Stream ws_;
    EventQueue<NetEvent>& events_;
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
        NetEvent event{NetEvent::Kind::Message, id_, beast::buffers_to_string(buffer_.data()), peer_};
        buffer_.consume(buffer_.size());
        if (!events_.Push(std::move(event))) return Fail("too many events waiting");
        ReadNext();
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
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
    std::deque<std::string> outbox_;
    std::string closeReason_;
    std::size_t maxBytes_;
    std::size_t maxQueued_;
    bool closing_ = false;
};

}  // namespace qel::net::beastws
