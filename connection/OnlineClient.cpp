#include "connection/OnlineClient.h"

#include "engine/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace qel {

namespace {

// The side the creator plays in game `game`.
net::Side CreatorSide(const net::MatchOptions& o, int game) {
    const bool x = o.creatorPlaysX != (o.alternate && game % 2 == 0);
    return x ? net::Side::X : net::Side::O;
}

}  // namespace

OnlineClient::OnlineClient(PlayerScreen& screen, LobbyScreen& lobby, ConnectionClient::MakeTransport make,
                           ConnectionClient::Clock now)
    : MatchClient(screen), lobby_(lobby), connection_(kTokenKey, std::move(make), now), now_(std::move(now)) {}

OnlineClient::~OnlineClient() = default;

bool OnlineClient::UseServers(const std::string& addresses) {
    std::string error;
    servers_ = net::ServerList::Parse(addresses, kDefaultServerPort, &error);
    if (!servers_) engine::Log("the match server's address is wrong: {}", error);
    serversText_ = addresses;
    return servers_.has_value();
}

void OnlineClient::Request(net::Message request) {
    if (connection_.IsOpen()) return SendRequest(request);
    const bool connecting = connection_.IsActive();
    pending_ = std::move(request);
    if (!connecting) Connect();   // else it goes as soon as the connection opens
}

void OnlineClient::Connect() {
    if (!servers_) {
        pending_.reset();
        return lobby_.Unreachable(net::Failure::Other, serversText_);
    }
    opened_ = false;
    const net::ServerAddress& server = servers_->Current();
    connection_.Open(server.host, server.port, server.security, resumeToken_);
    engine::Log("connecting to the match server at {}:{}", server.host, server.port);
}

bool OnlineClient::ResumeKeptSeat() {
    if (!servers_) return false;
    for (std::size_t i = 0; i < servers_->servers().size(); ++i, servers_->Failed()) {
        const net::ServerAddress& server = servers_->Current();
        const std::string kept = connection_.KeptToken(server.host, server.port, server.security);
        if (kept.empty()) continue;
        servers_->Connected();
        resumeToken_ = kept;
        engine::Log("taking up the online match this program was in");
        Connect();
        return true;
    }
    return false;
}

void OnlineClient::Poll() {
    for (ConnectionClient::Event& event : connection_.Poll()) {
        using Kind = ConnectionClient::Event::Kind;
        switch (event.kind) {
            case Kind::Opened:
                OnOpened();
                break;
            case Kind::Message:
                OnMessage(event.message);
                break;
            case Kind::Broken:
                engine::Log("the match server sent what the match cannot be: {}", event.why);
                End(PlayerScreen::Notice::HostBroken);
                break;
            case Kind::Lost:
                OnLobbyLost(event.why, event.failure);
                break;
            case Kind::Retrying:
                if (event.first) {
                    // A server that stops says so in its close: the next one takes the seat up.
                    const bool moved = event.why.find(kServerStops) != std::string::npos;
                    view_.Tell(moved ? PlayerScreen::Notice::ServerMoved : PlayerScreen::Notice::ConnectionLost);
                    view_.Reconnecting();
                }
                OnRetrying();
                break;
            case Kind::GaveUp:
                engine::Log("cannot take the seat up again: {}", event.why);
                End(PlayerScreen::Notice::ConnectionGone);
                break;
        }
        if (Ended()) return;
    }
    if (retry_ && connection_.IsOpen() && now_() >= retryAt_) {
        const net::Message again = std::move(*retry_);
        retry_.reset();
        Sent(again);
        connection_.Send(again);
    }
}

void OnlineClient::Sent(const net::Message& request) { last_ = request; }

void OnlineClient::TryLater() {
    if (!last_) return;
    retry_ = last_;
    retryAt_ = now_() + retryPause_;
    engine::Log("the match server cannot keep requests now; '{}' goes again in {:.1f} s", net::TypeName(*retry_), retryPause_);
    retryPause_ = std::min(5.0, retryPause_ * 2);
}

// An answer settles what waits to go again. A state is the truth: a move waiting still goes
// only when it is this player's next move in the game the state shows.
void OnlineClient::Settle(const net::Message& message) {
    const auto* moved = std::get_if<net::MovedMsg>(&message);
    const auto* state = std::get_if<net::StateMsg>(&message);
    const bool answer = (moved && moved->move.by == view_.You()) || state || std::holds_alternative<net::CreatedMsg>(message) ||
                        std::holds_alternative<net::MatchesMsg>(message) || std::holds_alternative<net::OverMsg>(message) ||
                        std::holds_alternative<net::NewGameAskedMsg>(message);
    if (!answer) return;
    retryPause_ = 0.5;
    if (state && KeepsRetry(*state)) view_.KeepMoveInFlight();
    else retry_.reset();
}

bool OnlineClient::KeepsRetry(const net::StateMsg& state) const {
    const auto* move = retry_ ? std::get_if<net::MoveMsg>(&*retry_) : nullptr;
    return move && state.status == net::GameStatus::Playing && state.game == move->game &&
           static_cast<std::size_t>(move->n) == state.moves.size() + 1 && state.toMove == state.you;
}

void OnlineClient::OnOpened() {
    opened_ = true;
    lobbyTries_ = 0;
    servers_->Connected();
    lobby_.Reached(serversText_);
    retry_.reset();
    if (!connection_.Token().empty()) {
        Sent(net::ResumeMsg{connection_.Token()});
        connection_.Send(net::ResumeMsg{connection_.Token()});
    }
    std::optional<net::Message> request = std::move(pending_);
    pending_.reset();
    if (request) SendRequest(*request);
    resumeToken_.clear();
}

// A password goes only over TLS or to a server on the local network: over a plain
// connection that leaves it, the request is held back and the player told why.
void OnlineClient::SendRequest(const net::Message& request) {
    const auto* create = std::get_if<net::CreateMsg>(&request);
    const auto* join = std::get_if<net::JoinMsg>(&request);
    const bool hasPassword = (create && !create->password.empty()) || (join && !join->password.empty());
    if (hasPassword && !connection_.IsSecure() && !net::IsLocalAddress(connection_.Address())) {
        engine::Log("the password is not sent: the connection to {} ({}) is not encrypted", connection_.Host(),
                    connection_.Address());
        return lobby_.PasswordHeldBack();
    }
    Sent(request);
    connection_.Send(request);
}

// The next server of the service takes the seat up with its token: they share the match.
void OnlineClient::OnRetrying() {
    const auto pause = servers_->Failed();
    const net::ServerAddress& next = servers_->Current();
    engine::Log("taking the seat up again at {}:{}", next.host, next.port);
    connection_.RetryAt(next.host, next.port, next.security, std::max(0.2, std::chrono::duration<double>(pause).count()));
}

// A connection that ended before this program held a seat: a lobby connection. A request
// waiting for its answer fails; an idle lobby connection (closed by the server after a
// quiet while) simply goes, and the next request opens a new one.
void OnlineClient::OnLobbyLost(const std::string& why, net::Failure failure) {
    engine::Log("the match server's connection ended: {}", why);
    // A server that cannot be reached: a waiting request goes to the next one, once each.
    if (!opened_ && pending_ && ++lobbyTries_ < servers_->servers().size()) {
        servers_->Failed();
        engine::Log("trying the next match server, {}:{}", servers_->Current().host, servers_->Current().port);
        return Connect();
    }
    lobbyTries_ = 0;
    const bool resuming = !connection_.Token().empty();
    connection_.Close();
    pending_.reset();
    resumeToken_.clear();
    if (resuming) connection_.ForgetToken();
    else connection_.DropToken();
    if (!lobby_.Waiting()) return;
    if (opened_) lobby_.ConnectionFailed();
    else lobby_.Unreachable(failure, net::ToString(servers_->Current()));
}

void OnlineClient::OnMessage(const net::Message& message) {
    if (const auto* error = std::get_if<net::ErrorMsg>(&message); error && error->code == net::ErrorCode::Unavailable) {
        engine::Log("the match server is unavailable: {}", error->message);
        return TryLater();   // not a refusal: the match, the seat and the request wait
    }
    Settle(message);
    if (!ReceiveLobby(message)) HearFromHost(connection_, message);
}

// The answers only a server gives; false for what the match's own handling takes.
bool OnlineClient::ReceiveLobby(const net::Message& message) {
    if (const auto* created = std::get_if<net::CreatedMsg>(&message)) {
        connection_.Seated(created->token);
        view_.Created(*created);   // so that the joiner's arrival finds it
        lobby_.Created(created->name);
        return true;
    }
    if (const auto* list = std::get_if<net::MatchesMsg>(&message)) {
        std::string names;
        for (const auto& m : list->matches) names += (names.empty() ? ": " : ", ") + m.name;
        engine::Log("the server offers {} open match{}{}", list->matches.size(), list->matches.size() == 1 ? "" : "es", names);
        lobby_.Listed(list->matches);
        return true;
    }
    if (const auto* state = std::get_if<net::StateMsg>(&message)) {
        const bool creatorWaiting = !state->opponent && state->status == net::GameStatus::Waiting &&
                                    state->you == CreatorSide(state->options, state->game);
        lobby_.Seated(*state, creatorWaiting);
        return false;
    }
    if (const auto* error = std::get_if<net::ErrorMsg>(&message); error && lobby_.Waiting()) {
        engine::Log("the match server refused: {}: {}", net::ErrorCodeName(error->code), error->message);
        lobby_.Refused(error->code);
        return true;
    }
    return false;
}

void OnlineClient::OnBoard() { SayReady(); }

void OnlineClient::ToHost(const net::Message& message) {
    Sent(message);
    connection_.Send(message);
}

void OnlineClient::Leave() {
    if (connection_.IsOpen()) connection_.Send(net::CancelMsg{});
    connection_.Close();
}

void OnlineClient::LeaveForGood() {
    connection_.ForgetToken();   // left on purpose: nothing to take up again
    Leave();
}

}  // namespace qel
