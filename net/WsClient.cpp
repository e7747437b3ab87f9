/*
 * Runs a client's connection attempts, one at a time, on a network thread that starts with the
 * object and is joined when it goes. Connect, Send and Close only post work to that thread, so the
 * session, its timers and the TLS settings are used there without locks. A session goes through
 * name lookup, TCP connect, the TLS handshake if asked for and the WebSocket handshake, then
 * passes to the message pump it derives from. What happens goes through a batch into the event
 * queue, the one place where the owner's thread meets the network thread.
 */
#include "net/BeastWs.h"
#include "net/EventQueue.h"
#include "net/Transport.h"

#include <deque>
#include <optional>
#include <thread>
#include <type_traits>

#include <fmt/format.h>

namespace qel::net {

using namespace beastws;

namespace {

// A failure and the words for it.
struct Why {
    Failure failure;
    std::string text;
};

// Sorts the error of a TCP connect. When a name has several addresses, it is the error of the last
// one tried.
Why ConnectFailure(const beast::error_code& error) {
    if (error == asio::error::connection_refused) return {Failure::Refused, "connection refused"};
    if (error == asio::error::timed_out) return {Failure::TimedOut, "no answer in time"};
    if (error == asio::error::network_unreachable || error == asio::error::host_unreachable)
        return {Failure::Unreachable, error.message()};
    return {Failure::Other, error.message()};
}

// What OpenSSL found wrong with the server's certificate.
Why CertificateFailure(int verifyError, const std::string& host) {
    switch (verifyError) {
        case X509_V_ERR_CERT_HAS_EXPIRED: return {Failure::TlsExpired, "the server's certificate has expired"};
        case X509_V_ERR_CERT_NOT_YET_VALID: return {Failure::TlsExpired, "the server's certificate is not valid yet"};
        // All of these mean that the chain reaches no trusted root. OpenSSL's own words go along
        // in brackets, since they tell a self-signed certificate from a missing intermediate one.
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
            return {Failure::TlsUnknownIssuer,
                    fmt::format("the server's certificate is from an unknown issuer ({})",
                                X509_verify_cert_error_string(verifyError))};
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return {Failure::TlsWrongName, fmt::format("the server's certificate is not for '{}'", host)};
        default:
            return {Failure::Tls, fmt::format("the server's certificate is refused: {}", X509_verify_cert_error_string(verifyError))};
    }
}

// The client's side of a session, whatever it runs on.
class ClientLink : public Connection {
public:
    // Virtual, so that Impl can hold a plain or a TLS session behind one pointer.
    virtual void Start(std::string host, std::uint16_t port) = 0;
    virtual void Close() = 0;
};

// One attempt: resolve, connect, (TLS handshake,) WebSocket handshake, then read and
// write until the end. The whole attempt up to the handshake runs against one deadline.
template <class Layer>
class ClientSession : public MessagePump<ClientSession<Layer>, Layer, ClientLink> {
    using Pump = MessagePump<ClientSession<Layer>, Layer, ClientLink>;
    static constexpr bool kTls = std::is_same_v<Layer, TlsLayer>;

public:
    // The layer arguments go on to the pump: none for a plain connection, the ssl::context for
    // TLS.
    template <class... LayerArgs>
    ClientSession(asio::io_context& ioc, const ClientOptions& options, EventBatch& events, ConnectionId id,
                  LayerArgs&&... layerArgs)
        : Pump(events, id, options.maxMessageBytes, options.maxQueuedMessages, ioc, std::forward<LayerArgs>(layerArgs)...),
          options_(options),
          resolver_(ioc),
          deadline_(ioc) {}

    // The session must already be owned by a shared_ptr, since shared_from_this is used here; that
    // is why this work is not in the constructor. Each pending handler holds `self`, so a session
    // that was replaced lives until its last handler is gone.
    void Start(std::string host, std::uint16_t port) override {
        host_ = std::move(host);
        deadline_.expires_after(options_.connectTimeout);
        deadline_.async_wait([self = this->shared_from_this()](beast::error_code error) {
            // Cancelling the timer also calls this handler, with an error; only a real expiry ends
            // the attempt.
            if (!error) self->GiveUp({Failure::TimedOut, "no answer in time"});
        });
        resolver_.async_resolve(host_, std::to_string(port),
                                [self = this->shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                                    self->OnResolved(error, std::move(found));
                                });
    }

    void Close() override {
        if (this->finished_) return;
        // Before the handshake there is nothing to send, so the attempt is given up and reported
        // as Failed; a standing connection sends its queue first.
        if (!this->open_) return GiveUp({Failure::Other, "cancelled"});
        this->CloseAfterSending("");
    }

private:
    // Lets the base class reach the private hooks Ended and CloseSent.
    friend Pump;

    void GiveUp(Why why) {
        resolver_.cancel();
        // Set before Fail, because Ended reads it when it builds the Failed event.
        failure_ = why.failure;
        this->Fail(std::move(why.text));
    }

    void OnResolved(beast::error_code error, tcp::resolver::results_type found) {
        // The lookup may come back after the deadline or a newer Connect has ended this attempt;
        // it must not open a socket then. The later handlers check the same.
        if (this->finished_) return;
        if (error) return GiveUp({Failure::NameNotFound, fmt::format("cannot find '{}': {}", host_, error.message())});
        // Tries the addresses found in turn. The one deadline covers them all, so a silent first
        // address uses up the time of the next.
        beast::get_lowest_layer(this->ws_).async_connect(
            found, [self = this->shared_from_this()](beast::error_code error, const tcp::endpoint&) {
                self->OnConnected(error);
            });
    }

    void OnConnected(beast::error_code error) {
        if (this->finished_) return;
        if (error) return GiveUp(ConnectFailure(error));
        beast::error_code ignored;
        // Small messages go out at once instead of being held back to fill a packet. Failing to
        // set it costs only delay, so the error is dropped.
        beast::get_lowest_layer(this->ws_).socket().set_option(tcp::no_delay(true), ignored);  // see WsServer
        // Chosen at compile time: StartTls needs the TLS stream and is never instantiated for the
        // plain layer.
        if constexpr (kTls) StartTls();
        else StartWebSocket();
    }

    // SNI names the host (never an address), and the chain and the name are checked; the
    // first reason to refuse is kept for the player.
    void StartTls() {
        auto& tls = this->ws_.next_layer();
        beast::error_code error;
        const bool isAddress = (asio::ip::make_address(host_, error), !error);
        if (!isAddress && !SSL_set_tlsext_host_name(tls.native_handle(), host_.c_str()))
            return GiveUp({Failure::Tls, "cannot name the host for TLS"});
        tls.set_verify_mode(ssl::verify_peer);
        // OpenSSL calls this for the certificates of the chain, with its own verdict in
        // `preverified`. It captures `this`, not a shared_ptr: the callback is stored in the
        // session's own stream, and a shared_ptr there would keep the session alive for good.
        tls.set_verify_callback([this, check = ssl::host_name_verification(host_)](bool preverified, ssl::verify_context& ctx) {
            if (!preverified) {
                if (!refusal_) refusal_ = CertificateFailure(X509_STORE_CTX_get_error(ctx.native_handle()), host_);
                return false;
            }
            if (check(preverified, ctx)) return true;
            // The name check answers only true or false, so the code for a wrong name is supplied
            // here.
            if (!refusal_) refusal_ = CertificateFailure(X509_V_ERR_HOSTNAME_MISMATCH, host_);
            return false;
        });
        tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code error) {
            if (self->finished_) return;
            if (error) {
                // The handshake's own error says little more than that verification failed, so the
                // reason kept by the callback goes first.
                Why why = self->refusal_ ? *self->refusal_ : Why{Failure::Tls, fmt::format("TLS handshake failed: {}", error.message())};
                return self->GiveUp(std::move(why));
            }
            self->StartWebSocket();
        });
    }

    void StartWebSocket() {
        // The deadline from Start keeps running, so the timeout given here does not lengthen the
        // attempt as a whole.
        this->ApplyLimits(options_.connectTimeout, options_.idleTimeout);
        if (!options_.origin.empty())
            this->ws_.set_option(websocket::stream_base::decorator(
                [origin = options_.origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
        this->ws_.async_handshake(host_, options_.path, [self = this->shared_from_this()](beast::error_code error) {
            if (self->finished_) return;
            // The server answered in HTTP but did not switch to WebSocket, as with a 404 for an
            // unknown path.
            if (error == websocket::error::upgrade_declined)
                return self->GiveUp({Failure::Declined, "the server refused the connection"});
            if (error == beast::error::timeout) return self->GiveUp({Failure::TimedOut, "no answer in time"});
            if (error) return self->GiveUp({Failure::Other, fmt::format("handshake failed: {}", error.message())});
            // Without this, a connection that stood after 300 ms would be given up when the 5000
            // ms of the default connectTimeout ran out.
            self->deadline_.cancel();
            self->StartPumping(self->host_, kTls);
        });
    }

    // Before the handshake the attempt failed; after it the connection closed.
    void Ended(std::string reason) {
        // The waiting timer handler holds the session; cancelling releases it now instead of at
        // the deadline.
        deadline_.cancel();
        NetEvent event{this->open_ ? NetEvent::Kind::Closed : NetEvent::Kind::Failed, this->id_, std::move(reason), host_};
        // No failure is set when Impl calls Fail directly, as for "replaced" or "closed"; such an
        // end counts as Other.
        if (!this->open_) event.failure = failure_ == Failure::None ? Failure::Other : failure_;
        this->events_.Push(std::move(event));
    }

    void CloseSent() { this->End("closed"); }

    // Refers to the options in Impl, which must outlive the session.
    const ClientOptions& options_;
    std::string host_;
    tcp::resolver resolver_;
    asio::steady_timer deadline_;
    Failure failure_ = Failure::None;
    std::optional<Why> refusal_;   // what the certificate check refused first
};

// The client's TLS settings: TLS 1.2 and up, the peer verified against the system's
// trust store.
std::unique_ptr<ssl::context> ClientTlsContext() {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
    beast::error_code ignored;  // no store at all: every certificate is then refused, with its reason
    context->set_default_verify_paths(ignored);
    // Without it OpenSSL's client side would carry on after a certificate that failed the check.
    // StartTls sets the same on its stream.
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

}  // namespace

struct WsClient::Impl {
    // The guard keeps ioc.run() from returning while there is nothing to do yet. The thread starts
    // in the body, when the members it uses are built.
    explicit Impl(ClientOptions o) : options(std::move(o)), guard(asio::make_work_guard(ioc)), batch(ioc, events) {
        thread = std::thread([this] {
            ioc.run();
            batch.Flush();
        });
    }
    // The session belongs to the network thread, so it is ended there, and the join keeps the
    // members alive until that thread is done. stop() makes run() return even with handlers still
    // pending.
    ~Impl() {
        asio::post(ioc, [this] {
            if (session) session->Fail("closed");
            session.reset();
            guard.reset();
            ioc.stop();
        });
        thread.join();
    }

    // Declared before `ioc`, as `tls` is, and so destroyed after it: handlers left in `ioc` may
    // still hold a session that refers to them.
    ClientOptions options;
    std::unique_ptr<ssl::context> tls;      // network thread only; made on the first wss connection
    asio::io_context ioc;
    asio::executor_work_guard<asio::io_context::executor_type> guard;
    EventQueue<NetEvent> events;
    EventBatch batch;                       // network thread only: what goes to `events`
    std::shared_ptr<ClientLink> session;    // network thread only
    ConnectionId attempts = 0;              // network thread only
    std::thread thread;
};

WsClient::WsClient(ClientOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

// Waits for the network thread, since ~Impl joins it.
WsClient::~WsClient() = default;

void WsClient::Connect(std::string host, std::uint16_t port, Security security) {
    // A plain pointer is enough, as the handler runs only on the thread that ~Impl joins. A
    // shared_ptr could make that thread the last owner, and it would then have to join itself.
    asio::post(impl_->ioc, [impl = impl_.get(), host = std::move(host), port, security]() mutable {
        // The old session ends before the new one starts, so its last event carries the old id and
        // is pushed first.
        if (impl->session) impl->session->Fail("replaced");
        const ConnectionId id = ++impl->attempts;
        if (security == Security::Tls) {
            // Kept for later connections, so the trust store is read once.
            if (!impl->tls) impl->tls = ClientTlsContext();
            impl->session = std::make_shared<ClientSession<TlsLayer>>(impl->ioc, impl->options, impl->batch, id, *impl->tls);
        } else {
            impl->session = std::make_shared<ClientSession<PlainLayer>>(impl->ioc, impl->options, impl->batch, id);
        }
        impl->session->Start(std::move(host), port);
    });
}

void WsClient::Send(std::string text) {
    // Posted work runs in order, so a Send after a Connect goes to the new session, not to the one
    // it replaced.
    asio::post(impl_->ioc, [impl = impl_.get(), text = std::make_shared<const std::string>(std::move(text))]() mutable {
        if (impl->session) impl->session->Queue(std::move(text));
    });
}

void WsClient::Close() {
    asio::post(impl_->ioc, [impl = impl_.get()] {
        // The pointer stays set after a session has ended; its own finished_ check makes a second
        // Close do nothing.
        if (impl->session) impl->session->Close();
    });
}

// Goes straight to the queue and posts nothing, so it does not wait for the network thread's loop.
std::vector<NetEvent> WsClient::Poll() { return impl_->events.Drain(); }

std::vector<NetEvent> WsClient::Wait(std::chrono::milliseconds limit) { return impl_->events.WaitAndDrain(limit); }

}  // namespace qel::net
