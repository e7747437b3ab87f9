#pragma once
// WebSocket server and client for match messages, behind our own interface: the
// Beast and Asio types stay inside their .cpp files. Each object runs its own network
// thread; its events wait in a queue that the owner drains from its own thread (Poll
// once a frame, or Wait in a server loop). Nothing here blocks the caller: Send queues,
// Connect returns at once and reports later.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Protocol.h"

namespace qel::net {

using ConnectionId = std::uint64_t;

struct NetEvent {
    enum class Kind {
        Opened,   // a peer connected (server) / the connection stands (client)
        Message,  // one text message in `text`
        Closed,   // the connection ended; `text` says why
        Failed,   // client only: the connection could not be made; `text` says why
    };
    Kind kind = Kind::Message;
    ConnectionId id = 0;
    std::string text;
    std::string peer;  // the peer's address, "a.b.c.d" or "::1"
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
};

class WsServer {
public:
    explicit WsServer(ServerOptions options);
    ~WsServer();
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    // Binds and starts the network thread. Throws std::runtime_error when the address
    // cannot be bound (port taken, no such address).
    void Start();
    // Closes every connection and joins the thread. Also done by the destructor.
    void Stop();
    std::uint16_t Port() const;

    // Queue a text for one connection; unknown or closed ids are ignored.
    void Send(ConnectionId id, std::string text);
    // Send what is queued, then close with a reason.
    void Close(ConnectionId id, std::string reason);

    std::vector<NetEvent> Poll();
    std::vector<NetEvent> Wait(std::chrono::milliseconds limit);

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
};

class WsClient {
public:
    explicit WsClient(ClientOptions options = {});
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    // Starts connecting and returns at once; Opened or Failed follows in Poll.
    void Connect(std::string host, std::uint16_t port);
    void Send(std::string text);
    void Close();
    std::vector<NetEvent> Poll();
    std::vector<NetEvent> Wait(std::chrono::milliseconds limit);

    struct Impl;  // opaque: the network side

private:
    std::shared_ptr<Impl> impl_;
};

// "host", "host:port", "[v6]:port" or "v6": the host and the port (defaultPort when none).
// False for an empty host or a port that is not 1..65535.
bool SplitHostPort(std::string_view text, std::uint16_t defaultPort, std::string& host, std::uint16_t& port);

}  // namespace qel::net
