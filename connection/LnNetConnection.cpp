#include "connection/LnNetConnection.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "game/LnGameMain.h"
#include "twoplayer/LNNetMan.h"
#include "twoplayer/LnNetPlaerHelperBehaviour.h"
#include "connection/LanDiscovery.h"
#include "connection/LocalAddresses.h"
#include "connection/MatchHelpers.h"
#include "rules/QELDomino.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <chrono>

namespace qel {

namespace {

using net::Side;

double NowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const std::string& Txt(const TextTable& table) { return Ln_GlMbr::Txt(table); }

std::shared_ptr<QELDomino> DominoOf(const net::MoveRecord& move) {
    auto domino = std::make_shared<QELDomino>(move.n, move.by == Side::X ? QelDominoType::X : QelDominoType::O);
    domino->RowX = move.x.row;
    domino->ColX = move.x.col;
    domino->Row0 = move.o.row;
    domino->Col0 = move.o.col;
    return domino;
}

bool SameCells(const QELDomino& domino, const net::MoveRecord& move) {
    return domino.RowX == move.x.row && domino.ColX == move.x.col && domino.Row0 == move.o.row &&
           domino.Col0 == move.o.col;
}

// The text under Create game: where the opponent must connect.
std::string HostInfoText(std::uint16_t port) {
    std::vector<std::string> addresses = netplay::LocalAddresses();
    if (addresses.empty()) addresses.push_back("127.0.0.1");
    std::string text = Txt(Ln_GlMbr::LGS_INF_HOSTINFO);
    for (std::size_t i = 0; i < addresses.size() && i < 3; ++i) {
        const bool v6 = addresses[i].find(':') != std::string::npos;
        const std::string host = v6 ? fmt::format("[{}]", addresses[i]) : addresses[i];
        text += (i == 0 ? "\n" : ", ") +
                (port == LnNetConnection::kDefaultPort ? host : fmt::format("{}:{}", host, port));
    }
    return text;
}

}  // namespace

LnNetConnection& LnNetConnection::Ensure() {
    if (engine::GameObject* object = Ln_GlMbr::Glb_NetManager.get())
        if (auto* existing = object->GetComponent<LnNetConnection>()) return *existing;
    engine::GameObject& object = engine::CreateObject("Glb_NetManager");
    auto& connection = object.AddComponent<LnNetConnection>();
    engine::DontDestroyOnLoad(object);
    Ln_GlMbr::Glb_NetManager = object.ref();
    MatchConnection::current = &connection;
    OnlineLobby::client = &connection;
    return connection;
}

LnNetConnection::LnNetConnection() = default;

LnNetConnection::~LnNetConnection() {
    if (MatchConnection::current == this) MatchConnection::current = nullptr;
    if (OnlineLobby::client == this) OnlineLobby::client = nullptr;
}

void LnNetConnection::OnDestroy() {
    EndSession();
    if (MatchConnection::current == this) MatchConnection::current = nullptr;
    if (OnlineLobby::client == this) OnlineLobby::client = nullptr;
}

// ---- Menu buttons ---------------------------------------------------------------------

void LnNetConnection::OnHostButton() {
    if (Ln_GlMbr::isNetHost) return Disconnect();
    if (role_ != Role::None) return;
    StartHost();
}

void LnNetConnection::OnJoinButton() {
    if (Ln_GlMbr::isNetClient) return Disconnect();
    if (role_ != Role::None) return;
    StartClient();
}

void LnNetConnection::Disconnect() {
    if ((role_ == Role::Client || role_ == Role::Online) && client_ && clientOpen_) ToHost(net::CancelMsg{});
    EndSession();
}

void LnNetConnection::EndSession() {
    const bool online = role_ == Role::Online;
    if (server_) {
        for (net::ConnectionId id : unseated_) server_->Close(id, "the host stopped");
        if (joiner_) {
            server_->Send(*joiner_, net::Encode(net::CancelledMsg{}));
            server_->Close(*joiner_, "the host stopped");
        }
        server_->Stop();
    }
    if (client_) client_->Close();
    server_.reset();
    client_.reset();
    room_.reset();
    view_.reset();
    discovery_.reset();
    joiner_.reset();
    unseated_.clear();
    role_ = Role::None;
    clientSeated_ = clientOpen_ = false;
    reconnectUntil_ = -1;
    discoverUntil_ = -1;
    moveInFlight_ = false;
    hostReady_ = false;
    opponentPresent_ = false;
    boardGame_ = 0;
    token_.clear();
    Ln_GlMbr::isNetHost = false;
    Ln_GlMbr::isNetClient = false;
    Ln_GlMbr::isNetGameStart = false;
    netplay::DestroyMatchHelpers();
    pendingRequest_.reset();
    onlineOpened_ = false;
    if (online) OnlineLobby::Reset();
}

// ---- Host -----------------------------------------------------------------------------

net::MatchOptions LnNetConnection::OptionsFromMenu() const {
    net::MatchOptions options;
    options.boardSize = Ln_GlMbr::BoardSizeX == 25 ? 25 : 15;
    options.matchTimeSeconds = Ln_GlMbr::isUsematchTime && net::IsValidMatchTime(Ln_GlMbr::matchTime) ? Ln_GlMbr::matchTime : 0;
    options.creatorPlaysX = !Ln_GlMbr::isAI_X;
    options.alternate = Ln_GlMbr::isAuto_X_O;
    return options;
}

void LnNetConnection::StartHost() {
    net::ServerOptions options;
    options.bindAddress = "0.0.0.0";
    options.port = port;
    options.maxConnectionsPerAddress = 4;
    options.maxConnections = 16;
    auto server = std::make_unique<net::WsServer>(options);
    try {
        server->Start();
    } catch (const std::exception& e) {
        engine::Log("cannot host a LAN game: {}", e.what());
        Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
        return;
    }
    server_ = std::move(server);
    role_ = Role::Host;
    Ln_GlMbr::isNetHost = true;
    engine::Log("hosting a LAN game on port {}", server_->Port());
    hostInfo_ = HostInfoText(server_->Port());
    discovery_ = std::make_unique<LanDiscovery>();
    discovery_->Announce(server_->Port());
}

void LnNetConnection::PollHost() {
    for (const net::NetEvent& event : server_->Poll()) {
        switch (event.kind) {
            case net::NetEvent::Kind::Opened:
                unseated_.insert(event.id);
                break;
            case net::NetEvent::Kind::Message:
                OnHostMessage(event.id, event.text);
                break;
            case net::NetEvent::Kind::Closed:
            case net::NetEvent::Kind::Failed:
                unseated_.erase(event.id);
                if (joiner_ == event.id) {
                    joiner_.reset();
                    joinerLostAt_ = NowSeconds();
                    engine::Log("the opponent's connection ended: {}", event.text);
                    if (room_) Dispatch(room_->Disconnected(net::Seat::Joiner));
                }
                break;
        }
        if (!server_) return;  // a message ended the session
    }
    if (!room_) return;
    // A joiner that stays away too long has left the match.
    if (!joiner_ && room_->IsTaken(net::Seat::Joiner) && NowSeconds() - joinerLostAt_ > kReconnectSeconds)
        Dispatch(room_->Release(net::Seat::Joiner));
    Dispatch(room_->Tick());
}

void LnNetConnection::RefuseAndClose(net::ConnectionId id, net::ErrorCode code, std::string detail) {
    engine::Log("refused a LAN peer: {} ({})", net::ErrorCodeName(code), detail);
    server_->Send(id, net::Encode(net::ErrorMsg{code, std::move(detail)}));
    server_->Close(id, std::string(net::ErrorCodeName(code)));
}

void LnNetConnection::OnHostMessage(net::ConnectionId id, const std::string& text) {
    const net::Decoded decoded = net::Decode(text);
    if (!decoded.ok()) return RefuseAndClose(id, decoded.error().code, decoded.error().detail);
    const net::Message& message = decoded.message();
    if (joiner_ != id) return OnUnseatedMessage(id, message);
    if (std::holds_alternative<net::CancelMsg>(message)) {
        joiner_.reset();
        Dispatch(room_->Release(net::Seat::Joiner));
        server_->Close(id, "left the match");
        return;
    }
    Dispatch(room_->Handle(net::Seat::Joiner, message));
}

void LnNetConnection::OnUnseatedMessage(net::ConnectionId id, const net::Message& message) {
    if (!unseated_.count(id)) return;
    if (std::holds_alternative<net::CreateMsg>(message) || std::holds_alternative<net::ListMsg>(message)) {
        server_->Send(id, net::Encode(net::ErrorMsg{net::ErrorCode::Unsupported, "a LAN host holds one match"}));
        return;
    }
    if (const auto* resume = std::get_if<net::ResumeMsg>(&message)) {
        const auto seat = room_ ? room_->SeatOfToken(resume->token) : std::nullopt;
        if (seat != net::Seat::Joiner || joiner_) return RefuseAndClose(id, net::ErrorCode::BadToken, "no seat has this token");
        return SeatJoiner(id, true);
    }
    if (std::holds_alternative<net::JoinMsg>(message)) {
        if (room_ && room_->IsTaken(net::Seat::Joiner))
            return RefuseAndClose(id, net::ErrorCode::MatchFull, "the match has two players already");
        return SeatJoiner(id, false);
    }
    server_->Send(id, net::Encode(net::ErrorMsg{net::ErrorCode::NotExpected, "join or resume first"}));
}

void LnNetConnection::SeatJoiner(net::ConnectionId id, bool resumed) {
    unseated_.erase(id);
    joiner_ = id;
    if (!room_) {
        // The menu's options as they stand when the opponent arrives fix the match.
        room_ = std::make_unique<net::MatchRoom>("lan", OptionsFromMenu(), net::SteadyMatchClock());
        Dispatch(room_->Take(net::Seat::Creator));
    }
    Dispatch(resumed ? room_->Retake(net::Seat::Joiner) : room_->Take(net::Seat::Joiner));
    if (hostReady_) Dispatch(room_->Handle(net::Seat::Creator, net::ReadyMsg{}));
}

void LnNetConnection::Dispatch(const std::vector<net::Outgoing>& out) {
    for (const net::Outgoing& o : out) {
        if (o.to == net::Seat::Creator) {
            Receive(o.message);
            continue;
        }
        if (!joiner_ || !server_) continue;
        server_->Send(*joiner_, net::Encode(o.message));
        if (o.closeAfter) {
            if (const auto* error = std::get_if<net::ErrorMsg>(&o.message))
                engine::Log("refused a LAN peer: {} ({})", net::ErrorCodeName(error->code), error->message);
            server_->Close(*joiner_, "refused");
            const net::ConnectionId id = *joiner_;
            joiner_.reset();
            joinerLostAt_ = NowSeconds();
            unseated_.erase(id);
            if (room_) Dispatch(room_->Disconnected(net::Seat::Joiner));
        }
    }
}

// ---- Client ---------------------------------------------------------------------------

std::string LnNetConnection::SeatPrefix() const {
    return fmt::format("{}{}:{} ", hostSecurity_ == net::Security::Tls ? "wss://" : "", hostName_, hostPort_);
}

std::string LnNetConnection::TokenKey() const { return role_ == Role::Online ? "OnlineResume" : "NetResume"; }

// The seat's token, kept where a restarted program finds it again.
void LnNetConnection::KeepToken() {
    engine::PlayerPrefs::SetString(TokenKey(), SeatPrefix() + token_);
    engine::PlayerPrefs::Save();  // a killed program must find it again
}

void LnNetConnection::StartClient() {
    std::string host;
    std::uint16_t hostPort = port;
    const std::string typed = Ln_GlMbr::HostAdress;
    if (typed.find_first_not_of(' ') == std::string::npos) {
        // An empty address: the first host that announces itself on the LAN, looked for
        // frame by frame.
        discovery_ = std::make_unique<LanDiscovery>();
        discovery_->Browse();
        discoverUntil_ = NowSeconds() + kDiscoverSeconds;
        role_ = Role::Client;
        Ln_GlMbr::isNetClient = true;
        return;
    }
    if (!net::SplitHostPort(typed, port, host, hostPort)) {
        engine::Log("'{}' is not an address to join", typed);
        Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
        return;
    }
    ConnectTo(host, hostPort);
}

void LnNetConnection::ConnectTo(const std::string& host, std::uint16_t hostPort) {
    hostName_ = host;
    hostPort_ = hostPort;
    hostSecurity_ = net::Security::Plain;
    discoverUntil_ = -1;
    // A token kept from a match this program was in with the same host: it takes the seat back.
    const std::string kept = engine::PlayerPrefs::GetString(TokenKey());
    const std::string prefix = SeatPrefix();
    token_ = kept.rfind(prefix, 0) == 0 ? kept.substr(prefix.size()) : std::string();
    role_ = Role::Client;
    Ln_GlMbr::isNetClient = true;
    OpenClientToHost();
    engine::Log("joining the LAN game at {}:{}", hostName_, hostPort_);
}

void LnNetConnection::PollClient() {
    if (!client_) {
        if (const auto found = discovery_ ? discovery_->Found() : std::nullopt) return ConnectTo(found->first, found->second);
        if (NowSeconds() > discoverUntil_) GiveUpClient("no host announces itself on the LAN");
        return;
    }
    for (const net::NetEvent& event : client_->Poll()) {
        switch (event.kind) {
            case net::NetEvent::Kind::Opened:
                clientOpen_ = true;
                clientSecure_ = event.secure;
                clientAddress_ = event.address;
                reconnectUntil_ = -1;
                if (role_ == Role::Online) OnOnlineOpened();
                else if (!token_.empty()) client_->Send(net::Encode(net::ResumeMsg{token_}));
                else client_->Send(net::Encode(net::JoinMsg{"", ""}));
                break;
            case net::NetEvent::Kind::Message: {
                const net::Decoded decoded = net::Decode(event.text);
                if (!decoded.ok()) return HostIsBroken(decoded.error().detail);
                Receive(decoded.message());
                break;
            }
            case net::NetEvent::Kind::Failed:
            case net::NetEvent::Kind::Closed:
                clientOpen_ = false;
                if (role_ == Role::Online && !clientSeated_) {
                    OnOnlineLost(event.text);
                    return;
                }
                OnClientLost(event.text);
                break;
        }
        if (!client_) return;
    }
    if (!clientOpen_ && reconnectUntil_ > 0 && NowSeconds() >= nextAttemptAt_) Reconnect();
}

void LnNetConnection::OnClientLost(const std::string& why) {
    if (!clientSeated_) return GiveUpClient(why);
    if (reconnectUntil_ < 0) {
        engine::Log("the connection to the host was lost ({}); trying again for {} s", why, kReconnectSeconds);
        Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETBREAK));
        reconnectUntil_ = NowSeconds() + kReconnectSeconds;
    }
    nextAttemptAt_ = NowSeconds() + 1.0;
    if (role_ == Role::Online && servers_) {
        // The next server of the service takes the seat up with its token: they share the match.
        const auto pause = servers_->Failed();
        UseCurrentServer();
        nextAttemptAt_ = NowSeconds() + std::max(0.2, std::chrono::duration<double>(pause).count());
    }
    if (NowSeconds() > reconnectUntil_) GiveUpClient("the host did not come back");
}

void LnNetConnection::OpenClientToHost() {
    net::ClientOptions options;
    options.connectTimeout = std::chrono::milliseconds(4000);
    client_ = std::make_unique<net::WsClient>(options);
    client_->Connect(hostName_, hostPort_, hostSecurity_);
}

void LnNetConnection::Reconnect() {
    nextAttemptAt_ = NowSeconds() + 1.0;
    if (role_ == Role::Online) engine::Log("taking the seat up again at {}:{}", hostName_, hostPort_);
    client_->Connect(hostName_, hostPort_, hostSecurity_);
}

void LnNetConnection::GiveUpClient(const std::string& why) {
    engine::Log("cannot join the LAN game at {}:{}: {}", hostName_, hostPort_, why);
    const bool wasSeated = clientSeated_;
    EndSession();
    Ln_msg::msgBox(Txt(wasSeated ? Ln_GlMbr::LGS_ERR_NETBREAK : Ln_GlMbr::LGS_ERR_NETCOM));
}

void LnNetConnection::HostIsBroken(const std::string& why) {
    engine::Log("the host sent what the match cannot be: {}", why);
    EndSession();
    Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
}

// ---- The player's side ----------------------------------------------------------------

void LnNetConnection::ToHost(const net::Message& message) {
    if (role_ == Role::Host) {
        if (room_) Dispatch(room_->Handle(net::Seat::Creator, message));
    } else if ((role_ == Role::Client || role_ == Role::Online) && client_) {
        client_->Send(net::Encode(message));
    }
}

void LnNetConnection::OnBoard() {
    turnResyncFrames_ = 2;
    if (role_ == Role::Host) {
        hostReady_ = true;
        if (!room_) return;  // the game starts when the opponent is there too
    }
    ToHost(net::ReadyMsg{});
}

void LnNetConnection::SendMove(const QELDomino& domino) {
    if (!view_) return;
    moveInFlight_ = true;
    ToHost(net::MoveMsg{view_->Game(), view_->MoveCount() + 1, {domino.RowX, domino.ColX}, {domino.Row0, domino.Col0}});
}

void LnNetConnection::AskNewGame() { ToHost(net::NewGameMsg{}); }

void LnNetConnection::Resign() { ToHost(net::ResignMsg{}); }

void LnNetConnection::Receive(const net::Message& message) {
    if (role_ == Role::Online && ReceiveLobby(message)) return;
    if (const auto* state = std::get_if<net::StateMsg>(&message)) return ReceiveState(*state);
    if (const auto* moved = std::get_if<net::MovedMsg>(&message)) return ReceiveMoved(*moved);
    if (const auto* over = std::get_if<net::OverMsg>(&message)) return ReceiveOver(*over);
    if (const auto* opponent = std::get_if<net::OpponentMsg>(&message)) {
        const bool wasPresent = opponentPresent_;
        opponentPresent_ = opponent->present;
        if (opponent->present && view_) OpponentArrived(view_->Wins(net::Seat::Creator), view_->Wins(net::Seat::Joiner));
        if (!opponent->present && wasPresent) Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETBREAK));
        return;
    }
    if (const auto* error = std::get_if<net::ErrorMsg>(&message)) {
        engine::Log("the host refused a request: {}: {}", net::ErrorCodeName(error->code), error->message);
        if (error->code == net::ErrorCode::BadToken) token_.clear();  // the next try joins afresh
        if (error->code == net::ErrorCode::MatchFull && !clientSeated_) GiveUpClient("the match is full");
        return;
    }
    if (std::holds_alternative<net::CancelledMsg>(message)) {
        engine::Log("the host closed the match");
        EndSession();
        Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETBREAK));
    }
}

void LnNetConnection::ReceiveState(const net::StateMsg& state) {
    engine::LogDetail("match state: game {}, {}, {} moves, clocks x {} ms o {} ms", state.game,
                      net::GameStatusName(state.status), state.moves.size(), state.clocks.xUsedMs, state.clocks.oUsedMs);
    // This player's view is seated as the creator: its side is "you".
    auto view = std::make_unique<net::Match>(state.options, net::SteadyMatchClock());
    if (!view->Restore(state.game, state.status, state.you == Side::X, state.moves, state.clocks, state.result, state.yourWins,
                       state.opponentWins))
        return HostIsBroken("a match record whose moves do not hold");
    view_ = std::move(view);
    you_ = state.you;
    token_ = state.token;
    if (role_ == Role::Client || role_ == Role::Online) {
        clientSeated_ = true;
        KeepToken();
    }
    ApplyMatchSettings(state.options, state.you);
    const bool arrived = state.opponent && !opponentPresent_;
    opponentPresent_ = state.opponent;
    if (arrived || (state.opponent && !netplay::HaveMatchHelpers())) OpponentArrived(state.yourWins, state.opponentWins);
    SetVictories();
    moveInFlight_ = false;
    SyncBoard();
}

// The view is seated as the creator: its creator's wins are this player's.
void LnNetConnection::SetVictories() {
    if (!view_) return;
    if (auto* local = LnNetPlaerHelperBehaviour::Local()) local->numVictory = view_->Wins(net::Seat::Creator);
    if (auto* opponent = LnNetPlaerHelperBehaviour::Opponent()) opponent->numVictory = view_->Wins(net::Seat::Joiner);
}

void LnNetConnection::OpponentArrived(int localWins, int opponentWins) {
    if (!view_) return;
    if (!netplay::HaveMatchHelpers()) {
        const net::MatchOptions& o = view_->Options();
        netplay::CreateMatchHelpers({you_ == Side::X, o.alternate, o.boardSize, o.matchTimeSeconds, localWins, opponentWins});
        netplay::ShowMatchHelpers(IsOnBoard());
        turnResyncFrames_ = 2;
    }
    Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_OPPONENTSET));
}

void LnNetConnection::ApplyMatchSettings(const net::MatchOptions& options, Side you) {
    Ln_GlMbr::BoardSizeX = options.boardSize;
    Ln_GlMbr::BoardSize = options.boardSize * options.boardSize;
    Ln_GlMbr::matchTime = options.matchTimeSeconds;
    Ln_GlMbr::isUsematchTime = options.matchTimeSeconds != 0;
    Ln_GlMbr::isAuto_X_O = options.alternate;
    Ln_GlMbr::isAI_X = you == Side::O;   // the other side plays X
    if (auto* local = LnNetPlaerHelperBehaviour::Local()) local->isAI_X = you == Side::O;
    if (auto* opponent = LnNetPlaerHelperBehaviour::Opponent()) opponent->isAI_X = you == Side::X;
    netplay::SetHelperSides(you == Side::X);
}

bool LnNetConnection::IsOnBoard() const {
    return Ln_GlMbr::isUseNet && Ln_GlMbr::LnGm && engine::SceneManager::ActiveSceneName() == "Game01";
}

// The play screen shows the view's game: the same game, the same dominoes in the same
// order. What differs (a new game, a reconnection) is laid again from the host's record.
void LnNetConnection::SyncBoard() {
    if (!view_ || !IsOnBoard() || !Ln_Ai::curCells) return;
    LnGameMain& game = *Ln_GlMbr::LnGm;
    const auto& moves = view_->Moves();
    const auto& laid = Ln_Ai::curCells->DominoList();
    bool same = boardGame_ == view_->Game() && laid.size() == moves.size();
    for (std::size_t i = 0; same && i < moves.size(); ++i) same = SameCells(*laid[i], moves[i]);
    if (!same) {
        game.StartNetGame();
        for (const net::MoveRecord& move : moves) game.SetNewDomino(DominoOf(move));
        boardGame_ = view_->Game();
    }
    if (view_->Status() == net::GameStatus::Over && view_->Result()) {
        ShowResult(*view_->Result(), false);
    } else {
        Ln_Ai::isGameOver = false;
        Ln_Ai::isGameOverTime = false;
        Ln_Ai::isGameDrawn = false;
    }
    Ln_GlMbr::isNetGameStart = view_->Status() == net::GameStatus::Playing;
    if (view_->Status() == net::GameStatus::Playing && !moveInFlight_) LnGameMainState::isAIStep = view_->ToMove() != you_;
}

// One line per move with the board as the screen has it, for comparing two programs.
static void LogBoard(int game, int move) {
    if (!Ln_Ai::curCells || engine::CurrentLogLevel() != engine::LogLevel::Verbose) return;
    std::string cells = Ln_Ai::curCells->CellsToString();
    for (char& c : cells)
        if (c == '\n') c = '/';
    engine::LogDetail("board after move {} of game {}: {}", move, game, cells);
}

void LnNetConnection::ReceiveMoved(const net::MovedMsg& moved) {
    ApplyMoved(moved);
    SetVictories();  // a line the view judged counts at once
    if (view_ && IsOnBoard()) LogBoard(moved.game, moved.move.n);
}

void LnNetConnection::ApplyMoved(const net::MovedMsg& moved) {
    if (!view_) return;
    const auto laid = view_->Move(view_->SeatOf(moved.move.by), net::MoveMsg{moved.game, moved.move.n, moved.move.x, moved.move.o});
    if (std::holds_alternative<net::MatchRefusal>(laid))
        return HostIsBroken(fmt::format("a move the rules refuse: {}", net::ErrorCodeName(std::get<net::MatchRefusal>(laid).code)));
    view_->AdoptClocks(moved.clocks);
    if (!IsOnBoard() || !Ln_Ai::curCells) return;
    const auto& onBoard = Ln_Ai::curCells->DominoList();
    const bool mine = moved.move.by == you_;
    if (mine) moveInFlight_ = false;
    if (mine && !onBoard.empty() && SameCells(*onBoard.back(), moved.move)) return;  // the confirmation of our OK
    if (!mine && onBoard.size() + 1 == static_cast<std::size_t>(view_->MoveCount()) && boardGame_ == view_->Game()) {
        Ln_GlMbr::LnGm->SetNewDomino(DominoOf(moved.move));
        return;
    }
    SyncBoard();  // the screen had fallen out of step: lay it again from the record
}

void LnNetConnection::ReceiveOver(const net::OverMsg& over) {
    engine::LogDetail("game {} over: {}, won by {}", over.game, net::EndReasonName(over.result.reason),
                      over.result.winner ? net::SideName(*over.result.winner) : "nobody");
    if (!view_) return;
    view_->AdoptClocks(over.clocks);
    view_->Conclude(over.result);  // a line the view saw itself leaves it over already
    SetVictories();
    UpdateClocks();
    if (IsOnBoard()) ShowResult(over.result, true);
}

// The end of a game on the play screen: a line or a draw it has judged itself; time,
// resignation, abandonment and reasons it does not know on the host's word.
void LnNetConnection::ShowResult(const net::GameResult& result, bool announce) {
    Ln_GlMbr::isNetGameStart = false;
    const bool judgedHere = result.reason == net::EndReason::Line || result.reason == net::EndReason::Draw;
    if (judgedHere && Ln_Ai::isGameOver) return;
    const bool alreadyOver = Ln_Ai::isGameOver;
    Ln_Ai::isGameOver = true;
    Ln_Ai::isWinX = result.winner == Side::X;
    Ln_Ai::isWin0 = result.winner == Side::O;
    Ln_Ai::isGameDrawn = result.reason == net::EndReason::Draw;
    Ln_Ai::isGameOverTime = result.reason == net::EndReason::Time;
    if (!announce || alreadyOver) return;
    if (result.reason == net::EndReason::Time) Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEOVERTIME));
    const bool opponentLeft = result.reason == net::EndReason::Resign || result.reason == net::EndReason::Abandon;
    if (opponentLeft && result.winner == you_) Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_INF_GAMEBREAK));
}

// Each helper's elapsed time follows the host's clocks. While a game runs a helper never
// reaches the limit by itself: the host says when a flag falls, and both screens agree.
void LnNetConnection::UpdateClocks() {
    if (!view_) return;
    const net::Clocks clocks = view_->ClocksNow();
    const bool running = view_->Status() == net::GameStatus::Playing;
    const auto seconds = [&](Side side) {
        double t = static_cast<double>(clocks.Used(side)) / 1000.0;
        if (running && clocks.limitMs > 0) t = std::min(t, static_cast<double>(clocks.limitMs) / 1000.0 - 0.01);
        return static_cast<float>(t);
    };
    if (auto* local = LnNetPlaerHelperBehaviour::Local()) local->PlaerMatchTime = seconds(you_);
    if (auto* opponent = LnNetPlaerHelperBehaviour::Opponent()) opponent->PlaerMatchTime = seconds(net::Other(you_));
    using netplay::ClockRunning;
    netplay::MarkRunningClock(!running ? ClockRunning::None
                              : view_->ToMove() == you_ ? ClockRunning::Local
                                                        : ClockRunning::Opponent);
}

void LnNetConnection::Update() {
    // A match lives in its two-player menu and its board: a player who goes anywhere else
    // (the start menu, one player, the other two-player menu) has left it, and a LAN host
    // stops listening.
    if (role_ != Role::None) {
        const bool online = role_ == Role::Online;
        const std::string scene = engine::SceneManager::ActiveSceneName();
        const bool inMatchPart = Ln_GlMbr::isUseNet && Ln_GlMbr::isUseMatch == online &&
                                 (scene == (online ? "MatchPlayer" : "NetPlayer") || scene == "Game01");
        if (!inMatchPart) {
            engine::Log("the {} game was left for the scene '{}'", online ? "online" : "LAN", scene);
            Disconnect();
        }
    }
    // The menu's label under Create game says where to connect, whenever the menu shows.
    if (role_ == Role::Host && Ln_GlMbr::LnNet && Ln_GlMbr::LnNet->TextHostInfo)
        Ln_GlMbr::LnNet->TextHostInfo->text = hostInfo_;
    if (role_ == Role::Host && server_) PollHost();
    if (role_ == Role::Client || role_ == Role::Online) PollClient();
    // The online menu shows: a seat this program held when it last ran is taken up again.
    if (role_ == Role::None && !triedKeptSeat_ && Ln_GlMbr::isUseMatch && Ln_GlMbr::LnNet) {
        triedKeptSeat_ = true;
        ResumeKeptOnlineSeat();
    }
    if (!view_) return;
    UpdateClocks();
    const bool onBoard = IsOnBoard();
    netplay::ShowMatchHelpers(onBoard);
    for (auto* helper : {LnNetPlaerHelperBehaviour::Local(), LnNetPlaerHelperBehaviour::Opponent()})
        if (helper) helper->isOnBoard = onBoard;
    // A helper that starts links the match settings and resets the turn; the view knows better.
    if (turnResyncFrames_ > 0 && onBoard && view_->Status() == net::GameStatus::Playing && !moveInFlight_) {
        --turnResyncFrames_;
        LnGameMainState::isAIStep = view_->ToMove() != you_;
    }
}

}  // namespace qel
