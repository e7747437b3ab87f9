#include "menus/LnHelpMain.h"

#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/KeyboardHelpText.h"
#include "menus/MenuWidgets.h"
#include "state/Ln_GlMbr.h"
#include "state/QelTexts.h"

#include <fmt/format.h>

#include <algorithm>

namespace qel {

namespace {
void SetShown(engine::Button* button, bool shown) {
    if (button != nullptr) button->gameObject().SetActive(shown);
}

// The keys page's picture is 1080 x 1920 with its text band at y 930 to 1880.
constexpr float kPictureW = 1080, kPictureH = 1920, kBandTop = 930, kBandBottom = 1880, kBandInset = 90;
constexpr float kKeysFont = 40;
}  // namespace

void LnHelpMain::Start() {
    curNumPage = 1;
    maxNumPage = kKeysPage;
    setHelpPage();
}

// The text follows the picture wherever the frame fits it (any window size and shape).
void LnHelpMain::Update() {
    auto* page = gameObject().GetComponent<engine::RectTransform>();
    if (!TxtKeys || !page) return;
    auto* rect = TxtKeys->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    const float scale = std::min(page->size.x / kPictureW, page->size.y / kPictureH);
    rect->anchor = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->localPosition = {0, ((kBandTop + kBandBottom) / 2 - kPictureH / 2) * scale};
    rect->size = {(kPictureW - 2 * kBandInset) * scale, (kBandBottom - kBandTop - kBandInset) * scale};
    TxtKeys->fontSize = kKeysFont * scale;
}

void LnHelpMain::setHelpPage() {
    if (auto* image = gameObject().GetComponent<engine::Image>())
        image->sprite = engine::Resources::LoadSprite(curNumPage == kKeysPage ? std::string("HelpScr_Keys")
                                                                              : fmt::format("HelpScr_{}", curNumPage));
    if (TxtKeys) {
        TxtKeys->text = Ln_GlMbr::Txt(kKeyboardHelpText);
        TxtKeys->gameObject().SetActive(curNumPage == kKeysPage);
    }
    if (TxtHelp) {
        const bool pictured = curNumPage >= 1 && curNumPage <= 4;
        TxtHelp->text = pictured ? Ln_GlMbr::Txt(QelTexts::HELP_PAGE[curNumPage - 1]) : std::string();
        TxtHelp->gameObject().SetActive(pictured);
    }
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
