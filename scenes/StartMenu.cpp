// The start menu: the logo and one button per mode, stacked in the middle of the
// portrait frame.
#include "scenes/StartMenu.h"

#include "engine/Platform.h"
#include "engine/UI.h"
#include "menus/LnSartMenu.h"
#include "menus/MenuWidgets.h"

#include <array>

namespace qel {

namespace {
// Six buttons at a step of 236 have their centres at -440, -204, 32, 268, 504 and 740. A seventh
// would land at 976, so adding one means changing the start or the step.
constexpr float kFirstButtonY = -440;   // from the frame's centre
constexpr float kButtonStep = 236;
constexpr float kCaptionFont = 60;
}  // namespace

void BuildStartMenu() {
    auto& menu = menu::CreateTitledMenuController<LnSartMenu>("StartMenu", 100, 640);
    engine::GameObject& canvas = *menu.MenuCanvas;

    struct Entry {
        const char* button;
        const char* label;
        engine::Button** buttonField;
        engine::Text** labelField;
        void (LnSartMenu::*handler)();
    };
    const std::array<Entry, 6> entries{{
        {"BtnOnePlaer", "TextOnePlaer", &menu.BtnOnePlaer, &menu.TextOnePlaer, &LnSartMenu::onButtonOnePlayer},
        {"BtnNetPlaer", "TextNetPlaer", &menu.BtnNetPlaer, &menu.TextNetPlaer, &LnSartMenu::onButtonNetPlayer},
        {"BtnInternetPlaer", "TextInternetPlaer", &menu.BtnInternetPlaer, &menu.TextInternetPlaer,
         &LnSartMenu::onButtonNetMatchPlayer},
        {"BtnOption", "TextOption", &menu.BtnOption, &menu.TextOption, &LnSartMenu::onButtonOptions},
        {"BtnHelp", "TextHelp", &menu.BtnHelp, &menu.TextHelp, &LnSartMenu::onButtonHelp},
        {"BtnExit", "TextExit", nullptr, &menu.TextExit, &LnSartMenu::onButtonExit},
    }};
    // Where the player cannot end the program (a page), Exit is left out and the others
    // close up around the middle.
    const std::size_t shown = engine::PlayerCanQuit() ? entries.size() : entries.size() - 1;
    float y = kFirstButtonY + static_cast<float>(entries.size() - shown) * kButtonStep / 2;
    for (std::size_t i = 0; i < shown; ++i) {
        const Entry& entry = entries[i];
        auto handler = entry.handler;
        engine::GameObject& button =
            menu::CreateMenuButton(canvas, entry.button, {0.5f, 0.5f}, {0, y}, menu::kCaptionButtonSize,
                                   menu::CaptionArt(), [&menu, handler] { (menu.*handler)(); });
        if (entry.buttonField != nullptr) *entry.buttonField = button.GetComponent<engine::Button>();
        *entry.labelField = &menu::CreateCaption(button, entry.label, "", kCaptionFont);
        y += kButtonStep;
    }
    menu::CreateMessageBox();
}

}  // namespace qel
