// The match transport in a browser: the client is the page's own WebSocket, driven by the
// browser's event loop, so no thread is needed; its events wait in the queue until the
// owner's Poll. It speaks wss when asked, and always when the page came over https (a
// browser refuses plain connections from a secure page); the browser checks the server's
// certificate. A page cannot listen for connections, so the server refuses to start.
#include "net/EventQueue.h"
#include "net/Transport.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

namespace qel::net {

// --- server: none in a page ------------------------------------------------------------------

bool CanHost() { return false; }

struct WsServer::Impl {
    ServerOptions options;
};

WsServer::WsServer(ServerOptions options) : impl_(std::make_shared<Impl>(Impl{std::move(options)})) {}
WsServer::~WsServer() = default;
void WsServer::Start() {
    throw std::runtime_error("a web page cannot accept connections from other devices, so it cannot host a match");
}
std::optional<std::string> WsServer::ReloadTls() { return "a web page serves no connections"; }
void WsServer::Stop() {}
std::uint16_t WsServer::Port() const { return impl_->options.port; }
void WsServer::Send(ConnectionId, std::string) {}
void WsServer::Close(ConnectionId, std::string) {}
std::vector<NetEvent> WsServer::Poll() { return {}; }
std::vector<NetEvent> WsServer::Wait(std::chrono::milliseconds) { return {}; }

// --- client ------------------------------------------------------------------------------------

namespace {
double NowMs() { return emscripten_get_now(); }

bool PageIsSecure() { return emscripten_run_script_int("location.protocol === 'https:' ? 1 : 0") == 1; }

std::string Url(const std::string& host, std::uint16_t port, const std::string& path, bool secure) {
    const bool v6 = host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}:{}{}", secure ? "wss" : "ws", v6 ? "[" : "", host, v6 ? "]" : "", port, path);
}
}  // namespace

struct WsClient::Impl {
    ClientOptions options;
    EventQueue<NetEvent> events;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    ConnectionId attempt = 0;
    std::string host;
    bool open = false;
    bool ended = true;
    bool secure = false;
    double deadline = 0;   // the handshake's, in ms of emscripten_get_now

    // The attempt is over: Failed before the handshake, Closed after it. The socket's
    // callbacks go with it, so nothing of this attempt arrives later.
    void End(std::string reason, bool closeSocket, Failure failure = Failure::Other) {
        if (!socket) return;
        if (closeSocket) emscripten_websocket_close(socket, 1000, "");
        emscripten_websocket_delete(socket);
        socket = 0;
        if (!ended) {
            NetEvent e(open ? NetEvent::Kind::Closed : NetEvent::Kind::Failed, attempt, std::move(reason), host);
            if (!open) e.failure = failure;
            events.Push(std::move(e));
        }
        ended = true;
        open = false;
    }

    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* data) {
        auto* m = static_cast<Impl*>(data);
        m->open = true;
        NetEvent e(NetEvent::Kind::Opened, m->attempt, {}, m->host);
        e.secure = m->secure;
        e.address = m->host;
        m->events.Push(std::move(e));
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* data) {
        auto* m = static_cast<Impl*>(data);
        // A text arrives with its terminating zero counted.
        std::size_t size = e->numBytes;
        if (e->isText && size > 0) --size;
        if (size > m->options.maxMessageBytes) {
            m->End(fmt::format("a message of {} bytes is beyond the limit of {}", size, m->options.maxMessageBytes), true);
            return EM_TRUE;
        }
        if (!m->events.Push(NetEvent(NetEvent::Kind::Message, m->attempt,
                                     std::string(reinterpret_cast<const char*>(e->data), size), m->host)))
            m->End("too many messages waiting", true);
        return EM_TRUE;
    }

    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void*) {
        return EM_TRUE;   // the browser tells no reason; the close that follows ends the attempt
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* data) {
        auto* m = static_cast<Impl*>(data);
        // A browser tells a page nothing of why a connection failed (no name, refused,
        // certificate): 1006 covers them all.
        std::string reason = e->reason[0] ? std::string(e->reason) : m->open ? "closed" : "the server did not answer";
        if (!m->open && e->code == 1006) reason = fmt::format("the browser could not connect to {}", m->host);
        m->End(std::move(reason), false, Failure::Other);
        return EM_TRUE;
    }
};

WsClient::WsClient(ClientOptions options) : impl_(std::make_shared<Impl>()) { impl_->options = std::move(options); }

WsClient::~WsClient() {
    impl_->ended = true;   // nobody listens any more
    impl_->End("closed", true);
}

void WsClient::Connect(std::string host, std::uint16_t port, Security security) {
    Impl& m = *impl_;
    m.End("replaced", true);
    ++m.attempt;
    m.host = std::move(host);
    m.open = false;
    m.ended = false;
    m.secure = security == Security::Tls || PageIsSecure();
    m.deadline = NowMs() + static_cast<double>(m.options.connectTimeout.count());
    const std::string url = Url(m.host, port, m.options.path, m.secure);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        m.ended = true;
        NetEvent e(NetEvent::Kind::Failed, m.attempt, fmt::format("the browser refused the address {}", url), m.host);
        e.failure = Failure::Other;
        m.events.Push(std::move(e));
        return;
    }
    m.socket = socket;
    emscripten_websocket_set_onopen_callback(socket, &m, &Impl::OnOpen);
    emscripten_websocket_set_onmessage_callback(socket, &m, &Impl::OnMessage);
    emscripten_websocket_set_onerror_callback(socket, &m, &Impl::OnError);
    emscripten_websocket_set_onclose_callback(socket, &m, &Impl::OnClose);
}

void WsClient::Send(std::string text) {
    Impl& m = *impl_;
    if (m.socket && m.open) emscripten_websocket_send_utf8_text(m.socket, text.c_str());
}

void WsClient::Close() { impl_->End(impl_->open ? "closed" : "cancelled", true); }

std::vector<NetEvent> WsClient::Poll() {
    Impl& m = *impl_;
    if (m.socket && !m.open && NowMs() > m.deadline) m.End("no answer in time", true, Failure::TimedOut);
    return m.events.Drain();
}

// A page never blocks: the events come between frames, so this only looks.
std::vector<NetEvent> WsClient::Wait(std::chrono::milliseconds) { return Poll(); }

}  // namespace qel::net
