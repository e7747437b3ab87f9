#include "menus/LnHelpMain.h"

#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/UI.h"
#include "menus/KeyboardHelpText.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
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
// The words go beside the picture when this much width (reference units) is free there.
constexpr float kBesideMin = 520;
}  // namespace

void LnHelpMain::Start() {
    curNumPage = 1;
    maxNumPage = kKeysPage;
    setHelpPage();
    PlaceHelpText();
}

// Under the picture in a tall window; beside it, at the right, where a wide window leaves
// room there (the picture then takes the whole height above the buttons).
void LnHelpMain::PlaceHelpText() {
    auto* rect = TxtHelp ? TxtHelp->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const engine::Vec2 frame = engine::Canvas::FrameSize();
    const float pictureWidth = (frame.y - kButtonRow) * kPictureW / kPictureH;
    const float side = (frame.x - pictureWidth) / 2;
    const bool beside = side >= kBesideMin;
    if (auto* fitter = gameObject().GetComponent<menu::FrameFitter>())
        fitter->bottomReserve = beside ? kButtonRow : kButtonRow + kTextRow;
    if (beside) {
        rect->anchor = {1, 0.5f};
        rect->localPosition = {-side / 2, -kButtonRow / 2};
        rect->size = {std::min(side - 80, 900.f), frame.y - kButtonRow - 200};
        TxtHelp->fontSize = 56;
    } else {
        rect->anchor = {0.5f, 1};
        rect->localPosition = {0, -kButtonRow - kTextRow / 2};
        rect->size = {1000, kTextRow - 20};
        TxtHelp->fontSize = 46;
    }
}

// The text follows the picture wherever the frame fits it (any window size and shape).
void LnHelpMain::Update() {
    PlaceHelpText();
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

void LnHelpMain::onButtonMainMenu() { LeaveByButtonFor(menu::ObjectOf(BtnMMenu), "StartMenu"); }

void LnHelpMain::onButtonTitle() {
    Ln_GlMbr::PlayButton(menu::ObjectOf(BtnUTitle));
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

}  // namespace qel
