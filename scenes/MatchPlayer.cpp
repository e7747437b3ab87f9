#include "scenes/MatchPlayer.h"

#include "engine/Camera.h"
#include "engine/UI.h"
#include "twoplayer/LNNetMan.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/OnlineLobby.h"
#include "connection/LnNetConnection.h"
#include "menus/MenuWidgets.h"
#include "scenes/TwoPlayerMenu.h"
#include "state/Ln_GlMbr.h"
#include "state/RecentServers.h"
#include "twoplayer/ServerField.h"

#include <fmt/format.h>

#include <string>

namespace qel {

namespace {

void BuildMatchList(engine::GameObject& canvas, LNNetMan& c) {
    // The window covers the option groups, which the online menu hides while it is open.
    auto& window = engine::ui::CreateImage(canvas, "CanvasMatchsList", {0.5f, 0.5f}, twoplayer::At(540, 1015),
                                           {980, 860}, nullptr);
    window.GetComponent<engine::Image>()->color = {255, 244, 214, 170};   // the frame
    auto& inside = engine::ui::CreateImage(window, "MatchsListInside", {0.5f, 0.5f}, {0, 0}, {968, 848}, nullptr);
    inside.GetComponent<engine::Image>()->color = {12, 28, 64, 230};
    auto& list = window.AddComponent<LnMatchsList>();
    list.MainCam = engine::Camera::main();
    // Rows in the option tiles' blue with cream names; a pale track and a gold thumb.
    engine::GUISkin& skin = list.ErrSkin;
    skin.button.backgroundColor = {34, 56, 112, 255};
    skin.button.textColor = {255, 244, 214, 255};
    skin.label.textColor = {182, 202, 240, 255};
    skin.verticalScrollbar.backgroundColor = {120, 150, 214, 90};
    skin.verticalScrollbarThumb.backgroundColor = {246, 196, 68, 235};
    window.SetActive(false);
    c.CanvasMatchsList = &window;
}

// The online scene's column, from the top: the title, the server field with its line, the
// match name and password, the two buttons; the option groups below are the shared ones.
// Everything above the first separator (at 560) is a little lower than in the LAN scene.
constexpr float kTitleY = 55, kServerY = 152, kNoteY = 217, kNameY = 285, kPasswordY = 383, kButtonsY = 497;
constexpr float kFieldHeight = 88, kButtonHeight = 118;
constexpr float kListTop = 200;

void SetHeight(engine::GameObject* object, float height) {
    if (auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr) rect->size.y = height;
}

// Rows and headings hang from the top edge of the list; the field places them as it fills it.
engine::GameObject& MakeRow(engine::GameObject& list, std::string name, std::function<void()> onClick) {
    auto& row = menu::CreateMenuButton(list, name, {0.5f, 0}, {0, 0}, {900, 92}, menu::Face::Panel, std::move(onClick));
    // A long address takes a second line.
    auto& caption = engine::ui::CreateText(row, name + "Text", {0.5f, 0.5f}, {0, 0}, {860, 84}, "", 34);
    auto* text = caption.GetComponent<engine::Text>();
    text->color = menu::kCaptionColor;
    text->alignment = engine::TextAnchor::MiddleLeft;
    return row;
}

engine::Text& MakeHeading(engine::GameObject& list, std::string name) {
    engine::Text& heading = menu::CreateLabel(list, std::move(name), {0.5f, 0}, {0, 0}, {900, 60}, "", 40);
    heading.alignment = engine::TextAnchor::MiddleLeft;
    return heading;
}

// The servers' list opens under the field, over the match controls and the option groups:
// the recent ones, then those found on the local network.
void BuildServerList(engine::GameObject& canvas, ServerField& field) {
    // Framed as the match list is; opaque, so the controls under it do not show through.
    auto& frame = engine::ui::CreateImage(canvas, "CanvasServers", {0.5f, 0.5f}, twoplayer::At(540, kListTop), {980, 100}, nullptr);
    frame.GetComponent<engine::Image>()->color = {255, 244, 214, 255};
    frame.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
    auto& list = engine::ui::CreateImage(frame, "ServersInside", {0.5f, 0}, {0, 6}, {968, 88}, nullptr);
    list.GetComponent<engine::Image>()->color = {12, 28, 64, 255};
    list.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0};
    field.TitleRecentServers = &MakeHeading(list, "TitleRecentServers");
    field.TextNoRecentServer = &MakeHeading(list, "TextNoRecentServer");
    field.TextNoRecentServer->bold = false;
    for (std::size_t i = 0; i < RecentServers::kKept; ++i)
        field.RecentRows.push_back(&MakeRow(list, fmt::format("BtnRecentServer{}", i + 1), [&field, i] { field.onRecentRow(i); }));
    field.TitleFoundServers = &MakeHeading(list, "TitleFoundServers");
    for (std::size_t i = 0; i < ServerField::kFoundRows; ++i)
        field.FoundRows.push_back(&MakeRow(list, fmt::format("BtnFoundServer{}", i + 1), [&field, i] { field.onFoundRow(i); }));
    frame.SetActive(false);
    field.CanvasServers = &frame;
    field.ServersInside = &list;
}

// The server's field, its title at its left, the list's button at its right and the line under it.
void BuildServerField(engine::GameObject& canvas, LNNetMan& c) {
    auto& field = engine::CreateObject("ServerField").AddComponent<ServerField>();
    field.MenuCanvas = c.MenuCanvas;
    auto& input = engine::ui::CreateInputField(canvas, "FieldServer", {0.5f, 0.5f}, twoplayer::At(650, kServerY), {520, kFieldHeight});
    field.FieldServer = input.GetComponent<engine::InputField>();
    field.FieldServer->fontSize = 40;
    field.TitleServer = &menu::CreateLabel(input, "TitleServer", {0, 0.5f}, {-170, 0}, {320, kFieldHeight}, "", 40);
    field.TitleServer->alignment = engine::TextAnchor::MiddleRight;
    auto& button = menu::CreateMenuButton(canvas, "BtnServers", {0.5f, 0.5f}, twoplayer::At(968, kServerY), {kFieldHeight, kFieldHeight},
                                          menu::Face::Wide, [&field] { field.onButtonServers(); });
    auto& icon = engine::ui::CreateImage(button, "BtnIconServers", {0.5f, 0.5f}, {0, 0}, {56, 56},
                                         c.BtnIconNetMatch->GetComponent<engine::Image>()->sprite);
    icon.GetComponent<engine::RectTransform>()->rotation = 270;
    field.BtnServers = &button;
    field.BtnIconServers = &icon;
    field.TextServerNote = &twoplayer::MakeLabel(canvas, "TextServerNote", {540, kNoteY}, {1000, 40}, "", 30);
    BuildServerList(canvas, field);
}

}  // namespace

void BuildMatchPlayer() {
    // The connection layer outlives this menu: the match goes on in the play screen.
    LnNetConnection::Ensure();
    auto [canvas, c] = twoplayer::BuildCommon();

    // The title moves up a little to make room for the server.
    for (engine::GameObject* child : canvas->children())
        if (child->name == "TextTitle") {
            child->GetComponent<engine::RectTransform>()->localPosition = twoplayer::At(540, kTitleY);
            SetHeight(child, 96);
            child->GetComponent<engine::Text>()->fontSize = 78;
        }

    twoplayer::MakeTitledField(*canvas, *c, "FieldMatchName", "TitleNetMatchName", kNameY, &LNNetMan::FieldMatchName,
                               &LNNetMan::TitleNetMatchName);
    twoplayer::MakeTitledField(*canvas, *c, "FieldMatchPswrd", "TitleNetMatchPswrd", kPasswordY, &LNNetMan::FieldMatchPswrd,
                               &LNNetMan::TitleNetMatchPswrd);
    twoplayer::MakePasswordField(*c->FieldMatchPswrd);

    // Shown once a match is created, where the name and password fields were.
    c->TextHostInfo = &twoplayer::MakeLabel(*canvas, "TextHostInfo", {540, (kNameY + kPasswordY) / 2}, {1000, 190},
                                            OnlineLobby::MatchInfoText(Ln_GlMbr::curMatchName), 42);

    SetHeight(&c->FieldMatchName->gameObject(), kFieldHeight);
    SetHeight(&c->FieldMatchPswrd->gameObject(), kFieldHeight);
    twoplayer::MakeArrowButtons(*canvas, *c, kButtonsY, "NetMatch", "ListMatchs");
    SetHeight(c->BtnNetMatch, kButtonHeight);
    SetHeight(c->BtnListMatchs, kButtonHeight);

    BuildMatchList(*canvas, *c);
    BuildServerField(*canvas, *c);
}

}  // namespace qel
