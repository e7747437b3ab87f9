#include "scenes/MatchPlayer.h"

#include "engine/Camera.h"
#include "engine/UI.h"
#include "twoplayer/LNNetMan.h"
#include "twoplayer/LnMatchsList.h"
#include "twoplayer/OnlineLobby.h"
#include "connection/LnNetConnection.h"
#include "scenes/TwoPlayerMenu.h"
#include "state/Ln_GlMbr.h"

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

}  // namespace

void BuildMatchPlayer() {
    // The connection layer outlives this menu: the match goes on in the play screen.
    LnNetConnection::Ensure();
    auto [canvas, c] = twoplayer::BuildCommon();

    twoplayer::MakeTitledField(*canvas, *c, "FieldMatchName", "TitleNetMatchName", 205, &LNNetMan::FieldMatchName,
                               &LNNetMan::TitleNetMatchName);
    twoplayer::MakeTitledField(*canvas, *c, "FieldMatchPswrd", "TitleNetMatchPswrd", 318, &LNNetMan::FieldMatchPswrd,
                               &LNNetMan::TitleNetMatchPswrd);

    // Shown once a match is created, where the name and password fields were.
    c->TextHostInfo = &twoplayer::MakeLabel(*canvas, "TextHostInfo", {540, 262}, {1000, 200},
                                            OnlineLobby::MatchInfoText(Ln_GlMbr::curMatchName), 42);

    twoplayer::MakeArrowButtons(*canvas, *c, 458, "NetMatch", "ListMatchs");

    BuildMatchList(*canvas, *c);
}

}  // namespace qel
