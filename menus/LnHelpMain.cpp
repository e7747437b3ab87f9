#include "menus/LnHelpMain.h"

#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

namespace qel {

namespace {
void SetShown(engine::Button* button, bool shown) {
    if (button != nullptr) button->gameObject().SetActive(shown);
}
}  // namespace

void LnHelpMain::Start() {
    curNumPage = 1;
    maxNumPage = 4;
    setHelpPage();
}

void LnHelpMain::setHelpPage() {
    if (auto* image = gameObject().GetComponent<engine::Image>())
        image->sprite = engine::Resources::LoadSprite(fmt::format("HelpScr_{}", curNumPage));
    SetShown(BtnUNext, curNumPage != maxNumPage);
    SetShown(BtnUPrev, curNumPage != 1);
}

void LnHelpMain::onButtonPrev() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnUPrev));
    if (curNumPage > 1) {
        --curNumPage;
        setHelpPage();
    }
}

void LnHelpMain::onButtonNext() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnUNext));
    if (curNumPage < maxNumPage) {
        ++curNumPage;
        setHelpPage();
    }
}

void LnHelpMain::onButtonMainMenu() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnMMenu));
    engine::SceneManager::LoadScene("StartMenu");
}

void LnHelpMain::onButtonTitle() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnUTitle));
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

}  // namespace qel
