#include "menus/LnSartMenu.h"

#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
#include "state/LmMenuMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

namespace qel {

void LnSartMenu::Start() {
    // The language comes first: the options load may open a message, and every label
    // below is looked up in it.
    if (Ln_GlMbr::language < 0) Ln_GlMbr::language = Ln_GlMbr::GetLangNumForLangCod();
    Ln_Ai::LoadOptions();
    setLabels();
}

void LnSartMenu::setLabels() {
    menu::SetLabel(TextOnePlaer, Ln_GlMbr::LGS_BTN_ONEPLAER);
    menu::SetLabel(TextNetPlaer, Ln_GlMbr::LGS_BTN_NETPLAER);
    menu::SetLabel(TextInternetPlaer, Ln_GlMbr::LGS_BTN_INTERNETPLAER);
    menu::SetLabel(TextOption, Ln_GlMbr::LGS_BTN_OPTIONS);
    menu::SetLabel(TextHelp, Ln_GlMbr::LGS_BTN_HELP);
    menu::SetLabel(TextExit, Ln_GlMbr::LGS_BTN_EXIT);
}

void LnSartMenu::OnDestroy() { Ln_Ai::SaveOption(); }

void LnSartMenu::PlayButton(bool IsSleap) { PlayMenuClick(MenuCanvas, IsSleap); }

void LnSartMenu::onButtonOnePlayer() {
    PlayButton(true);
    Ln_GlMbr::isUseNet = false;
    engine::SceneManager::LoadScene("OnePlayer");
}

void LnSartMenu::onButtonNetPlayer() { openTwoPlayer(false); }
void LnSartMenu::onButtonNetMatchPlayer() { openTwoPlayer(true); }

// The LAN menu or the online one, with the options two-player games keep apart.
void LnSartMenu::openTwoPlayer(bool online) {
    Ln_GlMbr::isUseNet = true;
    Ln_GlMbr::isUseMatch = online;
    Ln_Ai::LoadOptionsTwoPlayer();
    LeaveMenuFor(MenuCanvas, online ? "MatchPlayer" : "NetPlayer");
}

void LnSartMenu::onButtonOptions() {
    PlayButton(true);
    LmMenuMainState::PrevScene = "StartMenu";
    // A two-player menu visited earlier leaves its mode behind; the settings' New game from
    // here must not start a match game that can take no move.
    Ln_GlMbr::isUseNet = false;
    engine::SceneManager::LoadScene("Menu01");
}

void LnSartMenu::onButtonHelp() { LeaveMenuFor(MenuCanvas, "Help01"); }

void LnSartMenu::onButtonExit() {
    PlayButton(true);
    engine::Quit();
}

void LnSartMenu::onButtonTitle() {
    PlayButton(false);
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

}  // namespace qel
