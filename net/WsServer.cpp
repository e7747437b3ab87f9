#include "net/BeastWs.h"
#include "net/EventQueue.h"
#include "net/Transport.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

namespace qel::net {

using namespace beastws;

namespace {

// The server's TLS settings from the operator's files: TLS 1.2 and up, the library's
// defaults otherwise.
std::shared_ptr<ssl::context> ServerTlsContext(const TlsFiles& files) {
    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    beast::error_code error;
    context->use_certificate_chain_file(files.certFile, error);
    if (error) throw std::runtime_error(fmt::format("cannot use the certificate '{}': {}", files.certFile, error.message()));
    context->use_private_key_file(files.keyFile, ssl::context::pem, error);
    if (error) throw std::runtime_error(fmt::format("cannot use the key '{}': {}", files.keyFile, error.message()));
    if (SSL_CTX_check_private_key(context->native_handle()) != 1)
        throw std::runtime_error(fmt::format("the key '{}' does not belong to the certificate '{}'", files.keyFile, files.certFile));
    return context;
}

// The path of a request target, without its query.
std::string PathOf(beast::string_view target) { return std::string(target.substr(0, target.find('?'))); }

}  // namespace

struct WsServer::Impl {
    explicit Impl(ServerOptions o) : options(std::move(o)), acceptor(ioc), acceptPause(ioc), batch(ioc, events) {}

    // The owner's sends and closes, in the order given, from any thread.
    struct Handed {
        ConnectionId id;
        SharedText text;      // none: a close
        std::string reason;
    };
    void Hand(Handed handed);
    void DeliverHanded();

    void Accept();
    // The accept failed for want of descriptors or memory: wait a little before the next.
    void PauseAccepting(const beast::error_code& error);
    void OnAccepted(tcp::socket socket);
    // A connection refused before its WebSocket stood: the owner hears why.
    void Refused(ConnectionId id, const std::string& peer, std::string reason);
    void Forget(ConnectionId id, const std::string& peer, std::string reason, bool opened);

    ServerOptions options;
    std::shared_ptr<ssl::context> tls;   // network thread only; none: plain only
    asio::io_context ioc;
    tcp::acceptor acceptor;
    asio::steady_timer acceptPause;
    std::chrono::steady_clock::time_point lastPauseReport{};
    std::thread thread;
    std::atomic<std::uint16_t> port{0};
    EventQueue<NetEvent> events;
    EventBatch batch;    // network thread only: what goes to `events`
    // What the owner handed over and the network thread has not taken yet: one post takes all.
    std::mutex handedMutex;
    std::vector<Handed> handed;
    std::vector<Handed> taking;   // network thread only: the batch being delivered
    // Touched on the network thread only.
    std::unordered_map<ConnectionId, std::shared_ptr<Connection>> sessions;
    std::map<std::string, int> perAddress;
    ConnectionId nextId = 1;
    bool started = false;
    bool stopping = false;   // network thread: every session is closing; the last one stops the thread
    // The owner's answers queued before Stop still go: sessions close after sending, and
    // only those still there after this are cut.
    static constexpr std::chrono::seconds kStopGrace{2};
};

namespace {

// Keeps the TLS settings a session was made with alive as long as it: a base listed first
// goes last.
struct TlsContextHolder {
    std::shared_ptr<ssl::context> context;
};

// A connection from its first byte: (the TLS handshake,) the HTTP request, checked for
// its path and Origin, then the WebSocket.
template <class Layer>
class Session : private TlsContextHolder, public MessagePump<Session<Layer>, Layer> {
    using Pump = MessagePump<Session<Layer>, Layer>;
    static constexpr bool kTls = std::is_same_v<Layer, TlsLayer>;

public:
    template <class... ContextArg>
    Session(WsServer::Impl& server, std::shared_ptr<ssl::context> context, beast::tcp_stream stream, ConnectionId id,
            std::string peer, beast::flat_buffer greeting, ContextArg&... contextArg)
        : TlsContextHolder{std::move(context)},
          Pump(server.batch, id, server.options.maxMessageBytes, server.options.maxQueuedMessages, std::move(stream),
               contextArg...),
          server_(server),
          buffer_(std::move(greeting)) {
        this->peer_ = std::move(peer);
    }

    void Start() {
        if constexpr (kTls) {
            this->ws_.next_layer().async_handshake(
                ssl::stream_base::server, buffer_.data(),
                [self = this->shared_from_this()](beast::error_code error, std::size_t used) {
                    if (self->finished_) return;
                    if (error) return self->Fail(fmt::format("TLS handshake failed: {}", error.message()));
                    self->buffer_.consume(used);
                    self->ReadRequest();
                });
        } else {
            ReadRequest();
        }
    }

private:
    friend Pump;

    void ReadRequest() {
        parser_.header_limit(8 * 1024);
        http::async_read(this->ws_.next_layer(), buffer_, parser_,
                         [self = this->shared_from_this()](beast::error_code error, std::size_t) { self->OnRequest(error); });
    }

    void OnRequest(beast::error_code error) {
        if (this->finished_) return;
        if (error) return this->Fail(fmt::format("handshake failed: {}", error.message()));
        const auto& request = parser_.get();
        if (server_.options.pages && !websocket::is_upgrade(request) && request.method() == http::verb::get)
            if (auto page = server_.options.pages(PathOf(request.target()))) return Serve(std::move(*page));
        if (!server_.options.webSocket) return Answer(http::status::not_found, "this port serves the operator's pages only");
        if (PathOf(request.target()) != server_.options.path)
            return Answer(http::status::not_found, fmt::format("no such path '{}'", PathOf(request.target())));
        if (!websocket::is_upgrade(request))
            return Answer(http::status::upgrade_required, "not a WebSocket request");
        if (const auto origin = request.find(http::field::origin); origin != request.end()) {
            const auto& allowed = server_.options.allowedOrigins;
            if (std::find(allowed.begin(), allowed.end(), origin->value()) == allowed.end())
                return Answer(http::status::forbidden, fmt::format("a page of '{}' may not connect", std::string(origin->value())));
        }
        this->ApplyLimits(server_.options.handshakeTimeout, server_.options.idleTimeout);
        this->ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code error) {
            if (self->finished_) return;
            if (error) return self->Fail(fmt::format("handshake failed: {}", error.message()));
            self->StartPumping(self->peer_, kTls);
        });
    }

    // An HTTP answer that refuses the request, then the end.
    void Answer(http::status status, std::string why) {
        answer_.result(status);
        answer_.version(parser_.get().version());
        answer_.set(http::field::content_type, "text/plain");
        answer_.set(http::field::connection, "close");
        answer_.body() = why + "\n";
        answer_.prepare_payload();
        http::async_write(this->ws_.next_layer(), answer_,
                          [self = this->shared_from_this(), why](beast::error_code, std::size_t) { self->Refuse(why); });
    }

    // An operator's page, then the end: nothing for the owner to hear.
    void Serve(HttpPage page) {
        answer_.result(static_cast<http::status>(page.status));
        answer_.version(parser_.get().version());
        answer_.set(http::field::content_type, page.contentType);
        answer_.set(http::field::cache_control, "no-store");
        answer_.set(http::field::connection, "close");
        answer_.body() = std::move(page.body);
        answer_.prepare_payload();
        http::async_write(this->ws_.next_layer(), answer_,
                          [self = this->shared_from_this()](beast::error_code, std::size_t) { self->Fail("page served"); });
    }

    // A refusal of ours (path, Origin) is told to the owner; a handshake that broke is not:
    // a flood of broken ones would only fill the log.
    void Refuse(std::string why) {
        if (this->finished_) return;
        server_.Refused(this->id_, this->peer_, why);
        this->Fail(std::move(why));
    }

    void Ended(std::string reason) { server_.Forget(this->id_, this->peer_, std::move(reason), this->open_); }

    // The read loop sees the peer's answer to our close and reports the end.
    void CloseSent() {
        beast::error_code ignored;
        beast::get_lowest_layer(this->ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    WsServer::Impl& server_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    http::response<http::string_body> answer_;
};

// A new connection while TLS is on: its first bytes tell a TLS handshake from plain HTTP,
// and the right session takes it over. Plain ones are served from local addresses only,
// so that nothing travels in the clear over the internet.
class Greeter : public Connection, public std::enable_shared_from_this<Greeter> {
public:
    Greeter(WsServer::Impl& server, tcp::socket socket, ConnectionId id, std::string peer)
        : server_(server), stream_(std::move(socket)), id_(id), peer_(std::move(peer)) {}

    void Start() {
        stream_.expires_after(server_.options.handshakeTimeout);
        beast::async_detect_ssl(stream_, buffer_, [self = shared_from_this()](beast::error_code error, bool tls) {
            self->OnDetected(error, tls);
        });
    }

    void Queue(SharedText) override {}
    void CloseAfterSending(std::string reason) override { Fail(std::move(reason)); }
    void Fail(std::string reason) override {
        if (done_) return;
        done_ = true;
        beast::error_code ignored;
        stream_.socket().close(ignored);
        server_.Forget(id_, peer_, std::move(reason), false);
    }

private:
    void OnDetected(beast::error_code error, bool tls) {
        if (done_) return;
        if (error) return Fail(error.message());
        if (!tls && !IsLocalAddress(peer_)) {
            server_.Refused(id_, peer_, "a plain connection from outside the local network (TLS is required)");
            return Fail("plain");
        }
        done_ = true;
        if (tls) HandOver<TlsLayer>(*server_.tls);
        else HandOver<PlainLayer>();
    }

    template <class Layer, class... ContextArg>
    void HandOver(ContextArg&... context) {
        auto session = std::make_shared<Session<Layer>>(server_, server_.tls, std::move(stream_), id_, peer_,
                                                        std::move(buffer_), context...);
        server_.sessions[id_] = session;
        session->Start();
    }

    WsServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    ConnectionId id_;
    std::string peer_;
    bool done_ = false;
};

}  // namespace

void WsServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (error == asio::error::no_descriptors || error.value() == ENFILE || error == asio::error::no_memory ||
            error == asio::error::no_buffer_space)
            return PauseAccepting(error);
        if (!error) OnAccepted(std::move(socket));
        Accept();
    });
}

// The connection waiting in the queue stays there: accepting again at once would fail
// again at once, a core's worth of trying. Said once a second at most.
void WsServer::Impl::PauseAccepting(const beast::error_code& error) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPauseReport >= std::chrono::seconds(1)) {
        lastPauseReport = now;
        batch.Push(NetEvent{NetEvent::Kind::Failed, 0,
                            fmt::format("cannot take new connections ({}, {} open): they wait", error.message(), sessions.size())});
    }
    acceptPause.expires_after(std::chrono::milliseconds(100));
    acceptPause.async_wait([this](beast::error_code waited) {
        if (waited || !acceptor.is_open()) return;
        Accept();
    });
}

void WsServer::Impl::OnAccepted(tcp::socket socket) {
    beast::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return;
    std::string peer = endpoint.address().to_string();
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
    if (tls) {
        auto greeter = std::make_shared<Greeter>(*this, std::move(socket), id, peer);
        sessions.emplace(id, greeter);
        return greeter->Start();
    }
    beast::tcp_stream stream(std::move(socket));
    stream.expires_after(options.handshakeTimeout);
    auto session = std::make_shared<Session<PlainLayer>>(*this, nullptr, std::move(stream), id, peer, beast::flat_buffer());
    sessions.emplace(id, session);
    session->Start();
}

void WsServer::Impl::Refused(ConnectionId id, const std::string& peer, std::string reason) {
    batch.Push(NetEvent{NetEvent::Kind::Failed, id, std::move(reason), peer});
}

void WsServer::Impl::Forget(ConnectionId id, const std::string& peer, std::string reason, bool opened) {
    if (sessions.erase(id) == 0) return;
    if (--perAddress[peer] <= 0) perAddress.erase(peer);
    if (opened) batch.Push(NetEvent{NetEvent::Kind::Closed, id, std::move(reason), peer});
    if (stopping && sessions.empty()) ioc.stop();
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
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        beast::error_code ignored;
        acceptor.close(ignored);
        throw std::runtime_error(
            fmt::format("cannot listen on port {}: {}", impl_->options.port, error.message()));
    }
    if (!impl_->options.tls.empty()) {
        try {
            impl_->tls = ServerTlsContext(impl_->options.tls);
        } catch (const std::exception&) {
            beast::error_code ignored;
            acceptor.close(ignored);
            throw;
        }
    }
    impl_->port = acceptor.local_endpoint().port();
    impl_->started = true;
    impl_->Accept();
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->ioc.run();
        impl->batch.Flush();
    });
}

void WsServer::Stop() {
    if (!impl_ || !impl_->started) return;
    impl_->started = false;
    auto grace = std::make_shared<asio::steady_timer>(impl_->ioc);
    asio::post(impl_->ioc, [impl = impl_.get(), grace] {
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->acceptPause.cancel();
        impl->stopping = true;
        if (impl->sessions.empty()) return impl->ioc.stop();
        auto sessions = impl->sessions;
        for (auto& [id, session] : sessions) session->CloseAfterSending("the host stopped");
        grace->expires_after(Impl::kStopGrace);
        grace->async_wait([impl, grace](beast::error_code) {
            auto late = impl->sessions;
            for (auto& [id, session] : late) session->Fail("the host stopped");
            impl->ioc.stop();
        });
    });
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::optional<std::string> WsServer::ReloadTls() {
    if (impl_->options.tls.empty()) return std::string("no TLS certificate was given");
    std::shared_ptr<ssl::context> context;
    try {
        context = ServerTlsContext(impl_->options.tls);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    asio::post(impl_->ioc, [impl = impl_.get(), context = std::move(context)]() mutable { impl->tls = std::move(context); });
    return std::nullopt;
}

std::uint16_t WsServer::Port() const { return impl_->port; }

// A pass of the owner's loop sends to many connections: the first send after the network
// thread took the last batch posts one handler, which takes everything given until it runs.
void WsServer::Impl::Hand(Handed h) {
    bool first = false;
    {
        std::lock_guard lock(handedMutex);
        first = handed.empty();
        handed.push_back(std::move(h));
    }
    if (first) asio::post(ioc, [this] { DeliverHanded(); });
}

void WsServer::Impl::DeliverHanded() {
    {
        std::lock_guard lock(handedMutex);
        taking.swap(handed);
    }
    for (Handed& h : taking) {
        const auto it = sessions.find(h.id);
        if (it == sessions.end()) continue;
        if (h.text) it->second->Queue(std::move(h.text));
        else it->second->CloseAfterSending(std::move(h.reason));
    }
    taking.clear();
}

void WsServer::Send(ConnectionId id, std::string text) { Send(id, std::make_shared<const std::string>(std::move(text))); }

void WsServer::Send(ConnectionId id, SharedText text) { impl_->Hand({id, std::move(text), {}}); }

void WsServer::Close(ConnectionId id, std::string reason) { impl_->Hand({id, nullptr, std::move(reason)}); }

std::vector<NetEvent> WsServer::Poll() { return impl_->events.Drain(); }

std::vector<NetEvent> WsServer::Wait(std::chrono::milliseconds limit) { return impl_->events.WaitAndDrain(limit); }

void WsServer::Wake() { impl_->events.Wake(); }

bool CanHost() { return true; }

}  // namespace qel::net
