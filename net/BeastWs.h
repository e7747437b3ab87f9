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

}  // namespace qel::net::beastws
