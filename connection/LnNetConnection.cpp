#include "connection/LnNetConnection.h"

#include "connection/LanHost.h"
#include "connection/LanJoiner.h"
#include "connection/LocalAddresses.h"
#include "connection/OnlineClient.h"
#include "net/Transport.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "rules/QELDomino.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "twoplayer/LNNetMan.h"

#include <fmt/format.h>

namespace qel {

namespace {

const std::string& Txt(const TextTable& table) { return Ln_GlMbr::Txt(table); }

// The last line under Create game: where the opponent must connect.
std::string HostAddressesText(std::uint16_t port) {
    std::vector<std::string> addresses = netplay::LocalAddresses();
    if (addresses.empty()) addresses.push_back("127.0.0.1");
    std::string text;
    for (std::size_t i = 0; i < addresses.size() && i < 3; ++i) {
        const bool v6 = addresses[i].find(':') != std::string::npos;
        const std::string host = v6 ? fmt::format("[{}]", addresses[i]) : addresses[i];
        text += (i == 0 ? "" : ", ") + (port == LnNetConnection::kDefaultPort ? host : fmt::format("{}:{}", host, port));
    }
    return text;
}

// The menu's options as they stand: they fix the match when the opponent arrives.
net::MatchOptions OptionsFromMenu() {
    net::MatchOptions options;
    options.boardSize = Ln_GlMbr::BoardSizeX == 25 ? 25 : 15;
    options.matchTimeSeconds = Ln_GlMbr::isUsematchTime && net::IsValidMatchTime(Ln_GlMbr::matchTime) ? Ln_GlMbr::matchTime : 0;
    options.creatorPlaysX = !Ln_GlMbr::isAI_X;
    options.alternate = Ln_GlMbr::isAuto_X_O;
    return options;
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

// ---- What the screens say and ask ---------------------------------------------------

void LnNetConnection::Showing(Screen screen) {
    shown_ = screen;
    screen_.SetOnBoard(screen == Screen::Board);
}

void LnNetConnection::OnHostButton() {
    if (role_ == Role::Host) return Disconnect();
    if (role_ == Role::None) StartHost();
}

void LnNetConnection::OnJoinButton() {
    if (role_ == Role::Joiner) return Disconnect();
    if (role_ == Role::None) StartJoiner();
}

void LnNetConnection::Disconnect() {
    if (client_) client_->Leave();
    EndSession();
}

void LnNetConnection::OnBoard() {
    Showing(Screen::Board);
    if (client_) client_->OnBoard();
}

void LnNetConnection::SendMove(const QELDomino& domino) {
    if (client_) client_->Lay({domino.RowX, domino.ColX}, {domino.Row0, domino.Col0});
}

void LnNetConnection::AskNewGame() {
    if (!client_) return;
    screen_.Tell(PlayerScreen::Notice::NewGameAsked);   // first: asked second, the game starts at once
    client_->ToHost(net::NewGameMsg{});
}

void LnNetConnection::Resign() {
    if (client_) client_->ToHost(net::ResignMsg{});
}

// ---- The roles ----------------------------------------------------------------------

void LnNetConnection::StartHost() {
    auto host = std::make_unique<LanHost>(screen_, OptionsFromMenu, SteadySeconds);
    if (!net::CanHost()) return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_PAGECANNOTHOST));
    if (!host->Start(port, true)) return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
    hostAddresses_ = HostAddressesText(host->Port());
    host_ = host.get();
    client_ = std::move(host);
    role_ = Role::Host;
    Ln_GlMbr::isNetHost = true;
}

void LnNetConnection::StartJoiner() {
    auto joiner = std::make_unique<LanJoiner>(screen_, MakeWsTransport, SteadySeconds);
    if (!joiner->Join(Ln_GlMbr::HostAdress, port)) return Ln_msg::msgBox(Txt(Ln_GlMbr::LGS_ERR_NETCOM));
    client_ = std::move(joiner);
    role_ = Role::Joiner;
    Ln_GlMbr::isNetClient = true;
}

void LnNetConnection::ResumeKeptLanSeat() {
    const std::string address = LanJoiner::KeptSeatAddress();
    if (address.empty()) return;
    auto joiner = std::make_unique<LanJoiner>(screen_, MakeWsTransport, SteadySeconds);
    if (!joiner->ResumeKeptSeat()) return;
    // The menu shows where it went, as if the player had typed it.
    Ln_GlMbr::HostAdress = address;
    if (Ln_GlMbr::LnNet && Ln_GlMbr::LnNet->FieldHostName) Ln_GlMbr::LnNet->FieldHostName->text = address;
    client_ = std::move(joiner);
    role_ = Role::Joiner;
    Ln_GlMbr::isNetClient = true;
}

OnlineClient* LnNetConnection::StartOnline() {
    auto online = std::make_unique<OnlineClient>(screen_, lobby_, MakeWsTransport, SteadySeconds);
    if (!online->UseServers(Ln_GlMbr::CurrentServerAdress())) return nullptr;
    online_ = online.get();
    client_ = std::move(online);
    role_ = Role::Online;
    return online_;
}

void LnNetConnection::SendCreate(const std::string& name, const std::string& password) {
    OnlineRequest(net::CreateMsg{name, password, OptionsFromMenu()});
}

void LnNetConnection::SendList() { OnlineRequest(net::ListMsg{}); }

void LnNetConnection::SendJoin(const std::string& name, const std::string& password) {
    OnlineRequest(net::JoinMsg{name, password});
}

void LnNetConnection::Leave() {
    if (role_ != Role::Online) return;
    online_->LeaveForGood();
    EndSession();
}

// Only a lobby connection goes: a seat held (or being taken up) stays on its server.
void LnNetConnection::ServerChanged() {
    if (role_ != Role::Online || online_->Connection().IsSeated() || !online_->Connection().Token().empty()) return;
    engine::Log("another server was chosen: the lobby connection goes");
    online_->Leave();
    EndSession();
}

// A lobby request goes to the online client, started for it when there is none.
void LnNetConnection::OnlineRequest(net::Message request) {
    if (role_ == Role::Host || role_ == Role::Joiner) {
        engine::Log("an online request while a LAN match is on: refused");
        return OnlineLobby::Unreachable();
    }
    OnlineClient* online = role_ == Role::Online ? online_ : StartOnline();
    if (!online) return OnlineLobby::Unreachable();
    online->Request(std::move(request));
}

void LnNetConnection::EndSession() {
    const bool online = role_ == Role::Online;
    client_.reset();   // a host stops listening, a connection closes
    host_ = nullptr;
    online_ = nullptr;
    role_ = Role::None;
    Ln_GlMbr::isNetHost = false;
    Ln_GlMbr::isNetClient = false;
    screen_.Ended();
    if (online) lobby_.Left();
}

// A match lives in its two-player menu and on its board: a player who goes anywhere else
// (the start menu, one player, the other two-player menu) has left it.
bool LnNetConnection::InMatchPart() const {
    const bool online = role_ == Role::Online;
    if (!Ln_GlMbr::isUseNet || Ln_GlMbr::isUseMatch != online) return false;
    return shown_ == Screen::Board || shown_ == (online ? Screen::OnlineMenu : Screen::LanMenu);
}

void LnNetConnection::Update() {
    if (role_ != Role::None && !InMatchPart()) {
        engine::Log("the {} game was left for the scene '{}'", role_ == Role::Online ? "online" : "LAN",
                    engine::SceneManager::ActiveSceneName());
        Disconnect();
    }
    // The menu's label under Create game says where to connect, whenever the menu shows, and
    // over it what became of the other player.
    if (role_ == Role::Host && Ln_GlMbr::LnNet && Ln_GlMbr::LnNet->TextHostInfo) {
        const std::string news = screen_.HostMenuNews();
        Ln_GlMbr::LnNet->TextHostInfo->text = (news.empty() ? Txt(Ln_GlMbr::LGS_INF_HOSTINFO) : news) + "\n" + hostAddresses_;
    }
    if (client_) {
        client_->Poll();
        if (client_->Ended()) {
            const auto notice = client_->EndNotice();
            EndSession();
            if (notice) screen_.Tell(*notice);
        }
    }
    // The online menu shows: a seat this program held when it last ran is taken up again.
    if (role_ == Role::None && !triedKeptSeat_ && shown_ == Screen::OnlineMenu) {
        triedKeptSeat_ = true;
        if (OnlineClient* online = StartOnline(); online && !online->ResumeKeptSeat()) {
            client_.reset();   // nothing to take up: the menu stays as it is
            online_ = nullptr;
            role_ = Role::None;
        }
    }
    // The LAN menu shows: so does a seat this program held at a LAN host when it last ran.
    if (role_ == Role::None && !triedKeptLanSeat_ && shown_ == Screen::LanMenu) {
        triedKeptLanSeat_ = true;
        ResumeKeptLanSeat();
    }
    if (!client_) return;
    if (const net::Match* match = client_->View().Match())
        screen_.Frame(*match, client_->View().You(), client_->View().MoveInFlight());
}

}  // namespace qel
