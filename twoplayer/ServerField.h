#pragma once
// The online menu's server: a field with the address in use (wss://host[:port], ws://host:port
// or host:port, a comma list of one service's servers, as qel --server takes it), a line under
// it, and a list that opens from the button beside it with the servers this program reached
// last and those that announce themselves on the local network. A text that is no address
// is said so on the line and is neither used nor kept; a valid one is the server from then
// on (for this run only while qel --server names one).
#include "engine/GameObject.h"
#include "net/DnsSd.h"

#include <string>
#include <vector>

namespace engine {
class Text;
class InputField;
}

namespace qel {

// A plain Behaviour: its DNS-SD browser cannot be copied, and the one object is never
// instantiated from a template.
class ServerField : public engine::Behaviour {
public:
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ServerField>(); }

    static constexpr std::size_t kFoundRows = 3;

    engine::InputField* FieldServer = nullptr;
    engine::Text* TitleServer = nullptr;
    engine::Text* TextServerNote = nullptr;        // the line under the field
    engine::GameObject* BtnServers = nullptr;      // opens and closes the list
    engine::GameObject* BtnIconServers = nullptr;  // its arrow: down (270) closed, up (90) open
    engine::GameObject* CanvasServers = nullptr;   // the list: a frame, its top edge fixed
    engine::GameObject* ServersInside = nullptr;   // inside the frame, its top edge fixed: the rows' parent
    engine::Text* TitleRecentServers = nullptr;
    engine::Text* TitleFoundServers = nullptr;
    engine::Text* TextNoRecentServer = nullptr;
    // The rows: buttons, each with a Text child; the recent ones first, then the found ones.
    std::vector<engine::GameObject*> RecentRows;
    std::vector<engine::GameObject*> FoundRows;

    void Start() override;
    void Update() override;

    engine::GameObject* MenuCanvas = nullptr;      // its audio source plays the click

    // The list's button and its rows (counted from 0 in each part).
    void onButtonServers();
    void onRecentRow(std::size_t row);
    void onFoundRow(std::size_t row);

    // What a row of a found server puts in the field: "address:port".
    static std::string AddressOf(const net::DnsSd::Service& service);

private:
    void OnTyped(const std::string& text);
    void Choose(const std::string& servers);
    void ShowList(bool shown);
    void FillRows();
    bool Usable() const;

    net::DnsSd dnsSd_;
    std::vector<std::string> recent_;
    std::vector<net::DnsSd::Service> found_;
    bool valid_ = true;
};

}  // namespace qel
