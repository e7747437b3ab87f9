#include "connection/LanJoiner.h"

#include "connection/LanDiscovery.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace qel {

namespace {
constexpr const char* kTokenKey = "NetResume";
}

LanJoiner::LanJoiner(PlayerScreen& screen, ConnectionClient::MakeTransport make, ConnectionClient::Clock now)
    : MatchClient(screen), now_(now), connection_(kTokenKey, std::move(make), now) {}

// The kept seat reads "host:port token" (a plain connection: LAN hosts speak no TLS).
std::string LanJoiner::KeptSeatAddress() {
    const std::string kept = engine::PlayerPrefs::GetString(kTokenKey);
    const auto space = kept.rfind(' ');
    if (space == std::string::npos || kept.rfind("wss://", 0) == 0) return {};
    const std::string hostPort = kept.substr(0, space);
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0) return {};
    const std::string host = hostPort.substr(0, colon);
    // An IPv6 address goes in brackets, as the address field takes it.
    return host.find(':') != std::string::npos ? "[" + host + "]" + hostPort.substr(colon) : hostPort;
}

bool LanJoiner::ResumeKeptSeat() {
    const std::string address = KeptSeatAddress();
    if (address.empty()) return false;
    engine::Log("taking up the LAN game this program was in, at {}", address);
    byItself_ = true;
    return Join(address, 0);
}

LanJoiner::~LanJoiner() = default;

bool LanJoiner::Join(const std::string& address, std::uint16_t defaultPort) {
    if (address.find_first_not_of(' ') == std::string::npos) {
        // An empty address: the first host that announces itself on the LAN, looked for
        // frame by frame.
        discovery_ = std::make_unique<LanDiscovery>();
        discovery_->Browse();
        discoverUntil_ = now_() + kDiscoverSeconds;
        return true;
    }
    std::string host;
    std::uint16_t port = defaultPort;
    if (!net::SplitHostPort(address, defaultPort, host, port)) {
        engine::Log("'{}' is not an address to join", address);
        return false;
    }
    ConnectTo(host, port);
    return true;
}

void LanJoiner::ConnectTo(const std::string& host, std::uint16_t port) {
    discoverUntil_ = -1;
    discovery_.reset();
    // A token kept from a match this program was in with the same host takes the seat back.
    connection_.Open(host, port, net::Security::Plain, connection_.KeptToken(host, port, net::Security::Plain));
    engine::Log("joining the LAN game at {}:{}", host, port);
}

void LanJoiner::Poll() {
    if (discoverUntil_ >= 0) {
        if (const auto found = discovery_ ? discovery_->Found() : std::nullopt) return ConnectTo(found->first, found->second);
        if (now_() > discoverUntil_) GiveUp("no host announces itself on the LAN");
        return;
    }
    for (ConnectionClient::Event& event : connection_.Poll()) {
        using Kind = ConnectionClient::Event::Kind;
        switch (event.kind) {
            case Kind::Opened:
                if (!connection_.Token().empty()) connection_.Send(net::ResumeMsg{connection_.Token()});
                else connection_.Send(net::JoinMsg{"", ""});
                break;
            case Kind::Message:
                OnMessage(event.message);
                break;
            case Kind::Broken:
                engine::Log("the host sent what the match cannot be: {}", event.why);
                End(PlayerScreen::Notice::HostBroken);
                break;
            case Kind::Lost:
            case Kind::GaveUp:
                GiveUp(event.why);
                break;
            case Kind::Retrying:
                if (!event.first) break;
                view_.Tell(PlayerScreen::Notice::ConnectionLost);
                view_.Reconnecting();
                break;
        }
        if (Ended()) return;
    }
}

void LanJoiner::OnMessage(const net::Message& message) { HearFromHost(connection_, message); }

void LanJoiner::GiveUp(const std::string& why) {
    engine::Log("cannot join the LAN game at {}:{}: {}", connection_.Host(), connection_.Port(), why);
    if (byItself_ && !connection_.IsSeated()) {
        connection_.ForgetToken();   // that seat is gone: not tried at every start
        return End(std::nullopt);
    }
    End(connection_.IsSeated() ? PlayerScreen::Notice::ConnectionGone : PlayerScreen::Notice::CannotConnect);
}

void LanJoiner::OnBoard() { SayReady(); }

void LanJoiner::ToHost(const net::Message& message) { connection_.Send(message); }

// Left on purpose: the seat is the host's to give away, so its token is not tried again.
void LanJoiner::Leave() {
    if (connection_.IsOpen()) connection_.Send(net::CancelMsg{});
    connection_.Close();
    if (connection_.IsSeated()) connection_.ForgetToken();
}

}  // namespace qel
