#pragma once
// WebSocket server and client for match messages, behind our own interface: the Beast
// and Asio types stay inside their .cpp files, and a player's program sees only the
// Transport a platform gives it. Each object runs its own network thread; its events
// wait in a queue that the owner drains from its own thread (Poll once a frame, or Wait
// in a server loop). Nothing here blocks the caller: Send queues, Connect returns at
// once and reports later. A connection is plain WebSocket (ws://) or WebSocket over TLS
// (wss://), verified against the system's trust store.
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Protocol.h"

namespace qel::net {

using ConnectionId = std::uint64_t;
// A message's text as it is sent: made once, shared by every connection it goes to, never
// changed after.
using SharedText = std::shared_ptr<const std::string>;

// ws:// or wss://.
enum class Security { Plain, Tls };

// Why a client's connection could not be made, for a line the player can read.
enum class Failure {
    None,
    NameNotFound,      // the host name does not resolve
    Refused,           // nothing listens there
    TimedOut,          // no answer in time
    Unreachable,       // no route to the host
    TlsExpired,        // the server's certificate has expired or is not valid yet
    TlsWrongName,      // the certificate is for another name
    TlsUnknownIssuer,  // the certificate does not lead to an authority this system trusts
    Tls,               // any other TLS failure
    Declined,          // the server answered but refused the WebSocket
    Other,
};
// A short stable name: "name-not-found", "refused", "timed-out", "unreachable",
// "tls-expired", "tls-wrong-name", "tls-unknown-issuer", "tls", "declined", "other".
std::string_view FailureName(Failure failure);

struct NetEvent {
    enum class Kind;
    NetEvent() = default;
    NetEvent(Kind k, ConnectionId i, std::string t = {}, std::string p = {})
        : kind(k), id(i), text(std::move(t)), peer(std::move(p)) {}

    enum class Kind {
        Opened,   // a peer connected (server) / the connection stands (client)
        Message,  // one text message in `text`
        Closed,   // the connection ended; `text` says why
        Failed,   // client: the connection could not be made; server: a connection was
                  // refused before its WebSocket stood (no Opened, no Closed); `text` says why
    };
    Kind kind = Kind::Message;
    ConnectionId id = 0;
    std::string text;
    std::string peer;  // the peer's address, "a.b.c.d" or "::1" (a client: the host it was given)
    Failure failure = Failure::None;  // Failed: the kind of failure, `text` the details
    bool secure = false;              // Opened: the connection runs over TLS
    std::string address;              // Opened: the address actually connected to
};

// The certificate (a PEM chain, the server's own first) and its private key (PEM).
struct TlsFiles {
    std::string certFile;
    std::string keyFile;
    bool empty() const { return certFile.empty(); }
};

// True for loopback, private (RFC 1918, unique local), link-local and unspecified
// addresses: places where a plain connection stays on the user's own network.
bool IsLocalAddress(std::string_view address);

struct HttpPage {
    int status = 200;
    std::string contentType;
    std::string body;
};

struct ServerOptions {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 0;  // 0: the system picks one; Port() tells which
    std::size_t maxMessageBytes = kMaxMessageBytes;
    std::size_t maxQueuedMessages = 256;  // per connection; past it the peer is too slow and is closed
    std::chrono::milliseconds idleTimeout{30000};  // silence (no pong either) before a close
    std::chrono::milliseconds handshakeTimeout{10000};
    int maxConnectionsPerAddress = 8;
    int maxConnections = 1024;
    // The WebSocket path; a request for another path is refused (404).
    std::string path = "/qel";
    // A request with an Origin header (a web page in a browser) is served only when its
    // origin is one of these; one without (a native client) always.
    std::vector<std::string> allowedOrigins;
    // With a certificate, a connection that starts a TLS handshake gets TLS; plain ones
    // are still served from local addresses (IsLocalAddress), refused from others.
    TlsFiles tls;
    // Plain HTTP GETs (not WebSocket upgrades) of the paths this serves, answered on the
    // network thread: an operator's pages. Nothing for a path it does not serve.
    std::function<std::optional<HttpPage>(std::string_view path)> pages;
    // False: an operator's port, HTTP pages only, every WebSocket refused.
    bool webSocket = true;
};

// False where a server cannot listen at all (a web page): hosting is then refused up front.
bool CanHost();

class WsServer {
public:
    explicit WsServer(ServerOptions options);
    ~WsServer();
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    // Binds and starts the network thread. Throws std::runtime_error when the address
    // cannot be bound (port taken, no such address) or the TLS files cannot be used.
    void Start();
    // Reads the TLS files again; new handshakes use them, standing connections go on.
    // The reason when they cannot be used (the ones in use stay).
    std::optional<std::string> ReloadTls();
    // Closes every connection and joins the thread. Also done by the destructor.
    void Stop();
    std::uint16_t Port() const;

    // Queue a text for one connection; unknown or closed ids are ignored. Any thread may
    // call these: what is given meanwhile goes to the network thread in one hand-over.
    void Send(ConnectionId id, std::string text);
    void Send(ConnectionId id, SharedText text);
    // Send what is queued, then close with a reason.
    void Close(ConnectionId id, std::string reason);

    std::vector<NetEvent> Poll();
    std::vector<NetEvent> Wait(std::chrono::milliseconds limit);
    // Ends a Wait of the owner's loop at once (from any thread), events or not.
    void Wake();

    struct Impl;  // opaque: the network side

private:
    std::shared_ptr<Impl> impl_;
};

struct ClientOptions {
    std::string path = "/qel";
    std::size_t maxMessageBytes = kMaxMessageBytes;
    std::size_t maxQueuedMessages = 256;
    std::chrono::milliseconds connectTimeout{5000};  // resolve + TCP + handshake
    std::chrono::milliseconds idleTimeout{30000};
    std::string origin;  // sent as the Origin header when not empty, as a browser does
};

// One connection to a match host, as a player's program makes it. Each platform brings
// its own: WsClient here, the browser's WebSocket in a browser build. A transport may be
// connected again after it closed or failed.
class Transport {
public:
    virtual ~Transport() = default;
    // Starts connecting and returns at once; Opened or Failed follows in Poll. With TLS the
    // server's certificate must lead to an authority the platform trusts and name `host`.
    virtual void Connect(std::string host, std::uint16_t port, Security security = Security::Plain) = 0;
    // Queues one text message; dropped when the connection does not stand.
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
    // The events that arrived since the last call, oldest first; never waits.
    virtual std::vector<NetEvent> Poll() = 0;
};

class WsClient final : public Transport {
public:
    explicit WsClient(ClientOptions options = {});
    ~WsClient() override;
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    // With TLS the trust store is OpenSSL's default paths (SSL_CERT_FILE names another bundle).
    void Connect(std::string host, std::uint16_t port, Security security = Security::Plain) override;
    void Send(std::string text) override;
    void Close() override;
    std::vector<NetEvent> Poll() override;
    std::vector<NetEvent> Wait(std::chrono::milliseconds limit);
    // Ends a Wait of the owner's loop at once (from any thread), events or not.
    void Wake();

    struct Impl;  // opaque: the network side

private:
    std::shared_ptr<Impl> impl_;
};

// "host", "host:port", "[v6]:port" or "v6": the host and the port (defaultPort when none).
// False for an empty host or a port that is not 1..65535.
bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port);

}  // namespace qel::net
