// The online half of the match connection layer: qel-server's lobby. The online menu's
// requests (create, list, join) go to the server on a connection opened for them; once a
// seat is held, the match runs exactly as a joined LAN match does (the shared Receive),
// and a lost connection is taken up again with the seat's token.
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "twoplayer/OnlineLobby.h"
#include "connection/LnNetConnection.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelTexts.h"

#include <fmt/format.h>


namespace qel {

namespace {

using MatchState = Ln_GlMbr::MatchState;

std::vector<MatchListRow> RowsOf(const net::MatchesMsg& list) {
    std::vector<MatchListRow> rows;
    for (const net::MatchSummary& m : list.matches)
        rows.push_back({m.name, m.options.boardSize, m.options.matchTimeSeconds, m.locked});
    return rows;
}

bool WaitingForLobby() {
    const MatchState s = Ln_GlMbr::curMatchState;
    return s == MatchState::CreateSend || s == MatchState::ListSend || s == MatchState::JoinSend;
}

// The side the creator plays in game `game`.
net::Side CreatorSide(const net::MatchOptions& o, int game) {
    const bool x = o.creatorPlaysX != (o.alternate && game % 2 == 0);
    return x ? net::Side::X : net::Side::O;
}

}  // namespace

void LnNetConnection::SendCreate(const std::string& name, const std::string& password) {
    OnlineRequest(net::CreateMsg{name, password, OptionsFromMenu()});
}

void LnNetConnection::SendList() { OnlineRequest(net::ListMsg{}); }

void LnNetConnection::SendJoin(const std::string& name, const std::string& password) {
    OnlineRequest(net::JoinMsg{name, password});
}

void LnNetConnection::Leave() {
    if (role_ != Role::Online) return;
    engine::PlayerPrefs::DeleteKey(TokenKey());   // left on purpose: nothing to take up again
    Disconnect();
}

// A lobby request goes on the open connection, or waits for the one being opened.
void LnNetConnection::OnlineRequest(net::Message request) {
    if (role_ == Role::Host || role_ == Role::Client) {
        engine::Log("an online request while a LAN match is on: refused");
        return OnlineLobby::Unreachable();
    }
    if (role_ == Role::Online && client_ && clientOpen_) {
        if (HoldBackExposedPassword(request)) return;
        return client_->Send(net::Encode(request));
    }
    pendingRequest_ = std::move(request);
    if (role_ == Role::Online && client_) return;   // sent as soon as the connection opens
    ConnectOnline();
}

bool LnNetConnection::ReadServerList() {
    std::string error;
    servers_ = net::ServerList::Parse(Ln_GlMbr::CurrentServerAdress(), kDefaultServerPort, &error);
    if (!servers_) engine::Log("the match server's address is wrong: {}", error);
    return servers_.has_value();
}

void LnNetConnection::UseCurrentServer() {
    hostName_ = servers_->Current().host;
    hostPort_ = servers_->Current().port;
    hostSecurity_ = servers_->Current().security;
}

void LnNetConnection::ConnectOnline() {
    if (!servers_ && !ReadServerList()) {
        pendingRequest_.reset();
        return OnlineLobby::Unreachable();
    }
    role_ = Role::Online;
    UseCurrentServer();
    onlineOpened_ = false;
    OpenClientToHost();
    engine::Log("connecting to the match server at {}:{}", hostName_, hostPort_);
}

// A seat this program held when it last ran (killed or cut off), on one of the servers of
// the list (any of them serves it): taken up again as soon as the online menu shows.
void LnNetConnection::ResumeKeptOnlineSeat() {
    if (!ReadServerList()) return;
    const std::string kept = engine::PlayerPrefs::GetString("OnlineResume");
    for (std::size_t i = 0; i < servers_->servers().size(); ++i, servers_->Failed()) {
        UseCurrentServer();
        const std::string prefix = SeatPrefix();
        if (kept.rfind(prefix, 0) != 0 || kept.size() == prefix.size()) continue;
        servers_->Connected();
        token_ = kept.substr(prefix.size());
        engine::Log("taking up the online match this program was in");
        return ConnectOnline();
    }
}

void LnNetConnection::OnOnlineOpened() {
    onlineOpened_ = true;
    lobbyTries_ = 0;
    servers_->Connected();
    if (!token_.empty()) client_->Send(net::Encode(net::ResumeMsg{token_}));
    std::optional<net::Message> request = std::move(pendingRequest_);
    pendingRequest_.reset();
    if (request && !HoldBackExposedPassword(*request)) client_->Send(net::Encode(*request));
}

bool LnNetConnection::HoldBackExposedPassword(const net::Message& request) {
    const auto* create = std::get_if<net::CreateMsg>(&request);
    const auto* join = std::get_if<net::JoinMsg>(&request);
    const bool hasPassword = (create && !create->password.empty()) || (join && !join->password.empty());
    if (!hasPassword || clientSecure_ || net::IsLocalAddress(clientAddress_)) return false;
    engine::Log("the password is not sent: the connection to {} ({}) is not encrypted", hostName_, clientAddress_);
    OnlineLobby::Refused(OnlineLobby::Refusal::Other);
    Ln_msg::msgBox(Ln_msg::text() + "\n" + Ln_GlMbr::Txt(QelTexts::INF_PASSWORD_IN_CLEAR));
    return true;
}

// A connection that ended before this program held a seat: a lobby connection. A request
// waiting for its answer fails; an idle lobby connection (closed by the server after a
// quiet while) simply goes, and the next request opens a new one.
void LnNetConnection::OnOnlineLost(const std::string& why) {
    engine::Log("the match server's connection ended: {}", why);
    const bool opened = onlineOpened_;
    // A server that cannot be reached: a waiting request goes to the next one, once each.
    if (!opened && pendingRequest_ && ++lobbyTries_ < servers_->servers().size()) {
        servers_->Failed();
        engine::Log("trying the next match server, {}:{}", servers_->Current().host, servers_->Current().port);
        return ConnectOnline();
    }
    lobbyTries_ = 0;
    const bool resuming = !token_.empty();
    client_.reset();
    clientOpen_ = false;
    role_ = Role::None;
    pendingRequest_.reset();
    token_.clear();
    if (resuming) engine::PlayerPrefs::DeleteKey("OnlineResume");
    if (!WaitingForLobby()) return;
    if (opened) OnlineLobby::ConnectionFailed();
    else OnlineLobby::Unreachable();
}

// The answers only a server gives; false for what the shared Receive handles.
bool LnNetConnection::ReceiveLobby(const net::Message& message) {
    if (const auto* created = std::get_if<net::CreatedMsg>(&message)) {
        token_ = created->token;
        clientSeated_ = true;
        KeepToken();
        // The creator's view of the match, so that the joiner's arrival finds it.
        const net::Side mine = CreatorSide(created->options, 1);
        view_ = std::make_unique<net::Match>(created->options, net::SteadyMatchClock());
        view_->Restore(1, net::GameStatus::Waiting, mine == net::Side::X, {}, {created->options.matchTimeSeconds * 1000LL, 0, 0},
                       std::nullopt, 0, 0);
        you_ = mine;
        ApplyMatchSettings(created->options, mine);
        OnlineLobby::Created(created->name);
        return true;
    }
    if (const auto* list = std::get_if<net::MatchesMsg>(&message)) {
        std::string names;
        for (const auto& m : list->matches) names += (names.empty() ? ": " : ", ") + m.name;
        engine::Log("the server offers {} open match{}{}", list->matches.size(), list->matches.size() == 1 ? "" : "es", names);
        OnlineLobby::Listed(RowsOf(*list));
        return true;
    }
    if (const auto* state = std::get_if<net::StateMsg>(&message)) {
        if (Ln_GlMbr::curMatchState == MatchState::JoinSend) {
            OnlineLobby::Joined();
        } else if (Ln_GlMbr::curMatchState == MatchState::None) {
            // A seat taken up again: the menu shows the match as joined, or as created
            // and waiting when nobody has come yet.
            Ln_GlMbr::curMatchName = state->name;
            const bool waitingCreator = !state->opponent && state->status == net::GameStatus::Waiting &&
                                        state->you == CreatorSide(state->options, state->game);
            Ln_GlMbr::curMatchState = waitingCreator ? MatchState::CreateSet : MatchState::JoinSet;
        }
        return false;
    }
    if (const auto* error = std::get_if<net::ErrorMsg>(&message); error && WaitingForLobby()) {
        engine::Log("the match server refused: {}: {}", net::ErrorCodeName(error->code), error->message);
        OnlineLobby::Refused(error->code == net::ErrorCode::WrongPassword ? OnlineLobby::Refusal::WrongPassword
                                                                         : OnlineLobby::Refusal::Other);
        return true;
    }
    return false;
}

}  // namespace qel
