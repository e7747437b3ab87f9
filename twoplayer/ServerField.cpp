#include "twoplayer/ServerField.h"

#include "engine/UI.h"
#include "net/ServerList.h"
#include "state/ClickSound.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelTexts.h"
#include "state/RecentServers.h"
#include "twoplayer/OnlineLobby.h"

#include <fmt/format.h>

namespace qel {

namespace {

using MatchState = Ln_GlMbr::MatchState;

// The colours of the line under the field: a problem, and a hint.
constexpr engine::Color kProblemColor{255, 170, 150, 255};
constexpr engine::Color kHintColor{200, 220, 255, 255};
// The list's rows and headings follow each other this far apart, inside a frame this wide.
constexpr float kGap = 10, kFrame = 6;

void SetShown(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

engine::Text* CaptionOf(engine::GameObject* row) {
    if (!row) return nullptr;
    for (engine::GameObject* child : row->children())
        if (auto* text = child->GetComponent<engine::Text>()) return text;
    return nullptr;
}

// Whether the online client can take the text as its servers; the lobby refuses requests
// with the reason while it cannot.
bool Judge(const std::string& text) {
    const bool usable = net::ServerList::Parse(text, net::kDefaultServerPort).has_value();
    OnlineLobby::serverRefusal = usable ? std::string() : Ln_GlMbr::Txt(QelTexts::ERR_SERVER_ADDRESS);
    return usable;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ServerField::AddressOf(const net::DnsSd::Service& service) {
    return net::ToString({service.address, service.port, net::Security::Plain});
}

void ServerField::Start() {
    Ln_Ai::LoadOptions();   // the stored server, when this menu is the first to read the store
    if (FieldServer) {
        FieldServer->text = Ln_GlMbr::CurrentServerAdress();
        FieldServer->onValueChanged = [this](const std::string& text) { OnTyped(text); };
    }
    if (TitleServer) TitleServer->text = Ln_GlMbr::Txt(QelTexts::TIT_SERVER);
    if (TitleRecentServers) TitleRecentServers->text = Ln_GlMbr::Txt(QelTexts::TIT_RECENT_SERVERS);
    if (TitleFoundServers) TitleFoundServers->text = Ln_GlMbr::Txt(QelTexts::TIT_FOUND_SERVERS);
    if (TextNoRecentServer) TextNoRecentServer->text = Ln_GlMbr::Txt(QelTexts::INF_NO_RECENT_SERVER);
    valid_ = Judge(Ln_GlMbr::CurrentServerAdress());
    dnsSd_.Browse(net::kServerServiceType);
    ShowList(false);
}

// Every change of the text: a valid one is the server from now on, another is only said.
void ServerField::OnTyped(const std::string& text) {
    const std::string servers = Trimmed(text);
    valid_ = Judge(servers);
    if (!valid_ || servers == Ln_GlMbr::CurrentServerAdress()) return;
    // A server named for this run (qel --server) stays this run's: nothing is stored.
    (Ln_GlMbr::ServerAdressForRun.empty() ? Ln_GlMbr::ServerAdress : Ln_GlMbr::ServerAdressForRun) = servers;
    if (OnlineLobby::client) OnlineLobby::client->ServerChanged();
}

// The field and its list serve while the menu asks for nothing: a request or a match stays
// with the server it went to.
bool ServerField::Usable() const { return Ln_GlMbr::curMatchState == MatchState::None && !Ln_msg::isShowMsg; }

void ServerField::Update() {
    const bool usable = Usable();
    if (FieldServer) FieldServer->interactable = usable;
    SetShown(BtnServers, usable);
    if (!usable) ShowList(false);
    // Anyone on the network may announce: one that names no port is no server to offer.
    found_ = dnsSd_.Found();
    std::erase_if(found_, [](const net::DnsSd::Service& s) { return s.port == 0; });
    if (CanvasServers && CanvasServers->activeSelf()) FillRows();
    if (!TextServerNote) return;
    // The line: what is wrong with the text, else a server found nearby, else nothing.
    std::string note;
    if (!valid_) {
        note = Ln_GlMbr::Txt(QelTexts::ERR_SERVER_ADDRESS);
        TextServerNote->color = kProblemColor;
    } else if (!found_.empty()) {
        note = fmt::format(fmt::runtime(Ln_GlMbr::Txt(QelTexts::INF_SERVER_FOUND)), found_.front().name);
        TextServerNote->color = kHintColor;
    }
    TextServerNote->text = note;
    SetShown(&TextServerNote->gameObject(), usable && !note.empty());
}

void ServerField::onButtonServers() {
    PlayMenuClick(MenuCanvas, false);
    ShowList(!(CanvasServers && CanvasServers->activeSelf()));
}

void ServerField::onRecentRow(std::size_t row) {
    if (row < recent_.size()) Choose(recent_[row]);
}

void ServerField::onFoundRow(std::size_t row) {
    if (row < found_.size()) Choose(AddressOf(found_[row]));
}

void ServerField::Choose(const std::string& servers) {
    PlayMenuClick(MenuCanvas, false);
    if (FieldServer) FieldServer->SetText(servers);
    ShowList(false);
}

void ServerField::ShowList(bool shown) {
    if (shown) {
        recent_ = RecentServers::List();
        FillRows();
    }
    SetShown(CanvasServers, shown);
    if (BtnIconServers)
        if (auto* rect = BtnIconServers->GetComponent<engine::RectTransform>()) rect->rotation = shown ? 90.f : 270.f;
}

// The list shows what it has, top to bottom, and is as tall as that.
void ServerField::FillRows() {
    float bottom = 0;
    const auto place = [&bottom](engine::GameObject* object, bool shown) {
        SetShown(object, shown);
        auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        if (!shown || !rect) return;
        rect->localPosition.y = bottom + kGap + rect->size.y / 2;
        bottom += kGap + rect->size.y;
    };
    const auto fill = [&place](engine::GameObject* row, const std::string* text) {
        place(row, text != nullptr);
        if (engine::Text* caption = text ? CaptionOf(row) : nullptr) caption->text = *text;
    };
    const auto objectOf = [](engine::Text* text) { return text ? &text->gameObject() : nullptr; };
    place(objectOf(TitleRecentServers), true);
    place(objectOf(TextNoRecentServer), recent_.empty());
    for (std::size_t i = 0; i < RecentRows.size(); ++i) fill(RecentRows[i], i < recent_.size() ? &recent_[i] : nullptr);
    std::vector<std::string> found;
    for (const auto& service : found_) found.push_back(fmt::format("{} — {}", service.name, AddressOf(service)));
    place(objectOf(TitleFoundServers), !found.empty());
    for (std::size_t i = 0; i < FoundRows.size(); ++i) fill(FoundRows[i], i < found.size() ? &found[i] : nullptr);
    if (auto* inside = ServersInside ? ServersInside->GetComponent<engine::RectTransform>() : nullptr) inside->size.y = bottom + kGap;
    if (auto* frame = CanvasServers ? CanvasServers->GetComponent<engine::RectTransform>() : nullptr)
        frame->size.y = bottom + kGap + 2 * kFrame;
}

}  // namespace qel
