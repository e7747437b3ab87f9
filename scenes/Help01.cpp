// The help pages: the page picture fills the window above a row of buttons, fitted
// without distortion whatever the window's shape.
#include "scenes/Help01.h"

#include "engine/Resources.h"
#include "engine/UI.h"
#include "menus/LnHelpMain.h"
#include "menus/MenuWidgets.h"

namespace qel {

namespace {
constexpr float kButtonRow = LnHelpMain::kButtonRow;   // reference units kept free below the page
constexpr engine::Vec2 kRoundSize{170, 170};

}  // namespace

void BuildHelp01() {
    engine::GameObject& canvas = menu::CreateMenuCanvas();
    auto& backdrop = menu::CreateFullFrameImage(canvas, "Background", nullptr, false);
    backdrop.GetComponent<engine::Image>()->color = {16, 24, 40, 255};

    // The page is the controller's own image.
    auto& page = menu::CreateFullFrameImage(canvas, "HelpPage", nullptr, true);
    auto& help = page.AddComponent<LnHelpMain>();
    // Placed by the controller, under or beside the picture as the window's shape allows.
    help.TxtHelp = &menu::CreateLabel(canvas, "TxtHelp", {0.5f, 1}, {0, 0}, {1000, 300}, "", 46);
    help.TxtHelp->color = menu::kCaptionColor;
    help.TxtHelp->bold = false;

    const float rowY = -kButtonRow / 2;   // from the bottom edge
    auto& prev = menu::CreateMenuButton(canvas, "BtnUPrev", {0.5f, 1}, {-370, rowY}, kRoundSize,
                                        menu::IconArt("Btn_Prev"), [&help] { help.onButtonPrev(); });
    auto& mainMenu = menu::CreateMenuButton(canvas, "BtnMMenu", {0.5f, 1}, {-150, rowY}, kRoundSize,
                                            menu::IconArt("Btn_Home"), [&help] { help.onButtonMainMenu(); });
    auto& title = menu::CreateMenuButton(canvas, "BtnUTitle", {0.5f, 1}, {120, rowY}, {300, 107},
                                         menu::ButtonArt{"Logo_QEL", "", ""}, [&help] { help.onButtonTitle(); });
    title.GetComponent<engine::Button>()->keyboardStop = false;   // the keys leaf through the pages
    auto& next = menu::CreateMenuButton(canvas, "BtnUNext", {0.5f, 1}, {370, rowY}, kRoundSize,
                                        menu::IconArt("Btn_Next"), [&help] { help.onButtonNext(); });
    help.BtnUPrev = menu::ButtonOf(prev);
    help.BtnMMenu = menu::ButtonOf(mainMenu);
    help.BtnUTitle = menu::ButtonOf(title);
    help.BtnUNext = menu::ButtonOf(next);
    engine::Text& keys = menu::CreateLabel(page, "TxtKeys", {0.5f, 0.5f}, {0, 0}, {900, 900}, "", 42);
    keys.alignment = engine::TextAnchor::UpperLeft;
    keys.color = {246, 244, 236, 255};
    keys.bold = false;
    help.TxtKeys = &keys;
    keys.gameObject().SetActive(false);

    menu::CreateMessageBox();
}

}  // namespace qel
