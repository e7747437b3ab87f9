/*
 * Accepts WebSocket peers on one network thread, within a limit per address and a total limit, and
 * turns their traffic into events for the owner. The accept loop makes a Session for an admitted
 * socket and files it under a new id; Send and Close post to the network thread and look the id up
 * there. A session that ends calls back into Forget, which removes it from the tables and reports
 * Closed if the handshake had succeeded. Start must open the port before there is a thread to
 * serve it.
 */
#include "net/BeastWs.h"
#include "net/EventQueue.h"
#include "net/Transport.h"

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

namespace qel::net {

using namespace beastws;

namespace {
// Declared ahead because Impl stores pointers to sessions while Session needs the complete Impl.
class Session;
}

struct WsServer::Impl {
    explicit Impl(ServerOptions o) : options(std::move(o)), acceptor(ioc) {}

    void Accept();
    void OnAccepted(tcp::socket socket);
    void Forget(ConnectionId id, const std::string& peer, std::string reason, bool opened);

    ServerOptions options;
    asio::io_context ioc;
    tcp::acceptor acceptor;
    std::thread thread;
    // Atomic because Port() may be asked from another thread; 0 until Start has bound the address.
    std::atomic<std::uint16_t> port{0};
    EventQueue<NetEvent> events;
    // Touched on the network thread only.
    std::map<ConnectionId, std::shared_ptr<Session>> sessions;
    std::map<std::string, int> perAddress;
    // Ids are not reused, so a late Send to a closed connection finds nothing instead of another
    // peer.
    ConnectionId nextId = 1;
    // Unlike the tables above, this belongs to the caller of Start and Stop.
    bool started = false;
};

namespace {

class Session : public MessagePump<Session> {
public:
    Session(WsServer::Impl& server, tcp::socket socket, ConnectionId id)
        : MessagePump(std::move(socket), server.events, id, server.options.maxMessageBytes,
                      server.options.maxQueuedMessages),
          server_(server) {}

    // peer_ is set first because Ended hands it to Forget even when the handshake fails.
    void Start(const std::string& peer) {
        peer_ = peer;
        ApplyLimits(server_.options.handshakeTimeout, server_.options.idleTimeout);
        ws_.async_accept([self = shared_from_this()](beast::error_code error) {
            if (self->finished_) return;
            if (error) return self->End(fmt::format("handshake failed: {}", error.message()));
            self->StartPumping(self->peer_);
        });
    }

private:
    friend class MessagePump<Session>;

    // open_ is still false after a failed handshake, so the owner hears no Closed for a peer it
    // was never told about.
    void Ended(std::string reason) { server_.Forget(id_, peer_, std::move(reason), open_); }

    // The read loop sees the peer's answer to our close and reports the end.
    void CloseSent() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    WsServer::Impl& server_;
};

}  // namespace

// One accept is pending at a time and its handler asks for the next. A failed accept does not end
// the loop; closing the acceptor does.
void WsServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!error) OnAccepted(std::move(socket));
        Accept();
    });
}

void WsServer::Impl::OnAccepted(tcp::socket socket) {
    beast::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return;
    std::string peer = endpoint.address().to_string();
    // operator[] creates a zero entry for a new address, which is why a refusal below erases it
    // again. With a limit of 8, the ninth connection finds count at 8 and is refused.
    int& count = perAddress[peer];
    if (count >= options.maxConnectionsPerAddress || static_cast<int>(sessions.size()) >= options.maxConnections) {
        if (count == 0) perAddress.erase(peer);
        socket.close(error);  // refused before any byte is read
        return;
    }
    ++count;
    // Small messages both ways: without this, Nagle and delayed ACKs hold a move back ~40 ms.
    socket.set_option(tcp::no_delay(true), error);
    const ConnectionId id = nextId++;
    auto session = std::make_shared<Session>(*this, std::move(socket), id);
    // Filed before Start, so that Forget finds the session however early it ends.
    sessions.emplace(id, session);
    session->Start(peer);
}

void WsServer::Impl::Forget(ConnectionId id, const std::string& peer, std::string reason, bool opened) {
    // A second call for the same id stops here, so the count drops once and Closed is reported
    // once. `peer` refers to the session's own string: the caller must hold a shared_ptr to the
    // session across this call.
    if (sessions.erase(id) == 0) return;
    if (--perAddress[peer] <= 0) perAddress.erase(peer);
    if (opened) events.Push(NetEvent{NetEvent::Kind::Closed, id, std::move(reason), peer});
}

WsServer::WsServer(ServerOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

WsServer::~WsServer() { Stop(); }

void WsServer::Start() {
    if (impl_->started) return;
    beast::error_code error;
    const auto address = asio::ip::make_address(impl_->options.bindAddress, error);
    if (error) throw std::runtime_error(fmt::format("cannot listen on '{}': {}", impl_->options.bindAddress, error.message()));
    const tcp::endpoint endpoint(address, impl_->options.port);
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Each step runs only if the one before succeeded, so `error` keeps the first failure for the
    // message.
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        // A separate error code keeps the cause intact; the closed acceptor can be opened again by
        // another Start.
        beast::error_code ignored;
        acceptor.close(ignored);
        throw std::runtime_error(
            fmt::format("cannot listen on port {}: {}", impl_->options.port, error.message()));
    }
    impl_->port = acceptor.local_endpoint().port();
    impl_->started = true;
    // Queued before the thread starts, since run() would return at once with no work.
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->ioc.run(); });
}

void WsServer::Stop() {
    if (!impl_ || !impl_->started) return;
    impl_->started = false;
    asio::post(impl_->ioc, [impl = impl_.get()] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        // Failing a session makes Forget erase it from the map. The copy keeps the loop's
        // iterators valid and the sessions alive meanwhile.
        auto sessions = impl->sessions;
        for (auto& [id, session] : sessions) session->Fail("the host stopped");
        impl->ioc.stop();
    });
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::uint16_t WsServer::Port() const { return impl_->port; }

void WsServer::Send(ConnectionId id, std::string text) {
    asio::post(impl_->ioc, [impl = impl_.get(), id, text = std::move(text)]() mutable {
        const auto it = impl->sessions.find(id);
        if (it != impl->sessions.end()) it->second->Queue(std::move(text));
    });
}

void WsServer::Close(ConnectionId id, std::string reason) {
    asio::post(impl_->ioc, [impl = impl_.get(), id, reason = std::move(reason)]() mutable {
        const auto it = impl->sessions.find(id);
        if (it != impl->sessions.end()) it->second->CloseAfterSending(std::move(reason));
    });
}

std::vector<NetEvent> WsServer::Poll() { return impl_->events.Drain(); }

std::vector<NetEvent> WsServer::Wait(std::chrono::milliseconds limit) { return impl_->events.WaitAndDrain(limit); }

}  // namespace qel::net
