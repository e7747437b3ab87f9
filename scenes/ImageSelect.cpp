// The picture picker: the folder's entries scroll between a title bar and a row of
// buttons, which are drawn over the list so that rows slide under them.
#include "scenes/ImageSelect.h"

#include "engine/UI.h"
#include "menus/ImageSelectMenu.h"
#include "menus/MenuWidgets.h"
#include "state/Ln_GlMbr.h"

namespace qel {

namespace {
const TextTable kTxtTitle{"Выберите картинку", "Choose a picture", "Bild auswählen", "Elige una imagen",
                          "Choisissez une image"};
const TextTable kTxtUp{"Вверх", "Up", "Nach oben", "Arriba", "Remonter"};

constexpr engine::Color kBarColor{14, 22, 40, 255};
constexpr engine::Vec2 kButtonSize{490, 140};
constexpr float kButtonX = 262;
// Small enough for the longest caption ("▲ Nach oben") to stand clear of the rim.
constexpr float kCaptionFont = 50;

// A bar across the whole frame width at the top or bottom edge; it takes presses, so
// rows sliding under it cannot be chosen there.
engine::GameObject& CreateBar(engine::GameObject& canvas, const char* name, bool top, float height) {
    auto& bar = engine::ui::CreateImage(canvas, name, {0.5f, top ? 0.f : 1.f}, {0, top ? height / 2 : -height / 2},
                                        {4000, height}, nullptr);
    auto* image = bar.GetComponent<engine::Image>();
    image->color = kBarColor;
    image->raycastTarget = true;
    return bar;
}
}  // namespace

void BuildImageSelect() {
    auto& picker = menu::CreateMenuController<ImageSelectMenu>("PicturePicker");
    engine::GameObject& canvas = *picker.MenuCanvas;

    auto& list = engine::ui::CreateImage(canvas, "ListLayer", {0.5f, 0.5f}, {0, 0}, engine::Canvas::FrameSize(), nullptr);
    list.GetComponent<engine::Image>()->color = {0, 0, 0, 0};
    list.AddComponent<menu::FrameFitter>();
    picker.ListLayer = &list;

    const float top = ImageSelectMenu::kTopBarHeight, bottom = ImageSelectMenu::kBottomBarHeight;
    auto& status = menu::CreateLabel(canvas, "TextStatus", {0.5f, 0}, {0, top + 200}, {960, 260}, "", 56);
    picker.TextStatus = &status;

    auto& topBar = CreateBar(canvas, "TopBar", true, top);
    menu::CreateLabel(topBar, "TextTitle", {0.5f, 0.5f}, {0, -60}, {1000, 110}, Ln_GlMbr::Txt(kTxtTitle), 64);
    auto& folder = menu::CreateLabel(topBar, "TextFolder", {0.5f, 0.5f}, {0, 70}, {1020, 90}, "", 44);
    folder.color = {200, 214, 240, 255};
    folder.wrap = false;
    picker.TextFolder = &folder;

    auto& bottomBar = CreateBar(canvas, "BottomBar", false, bottom);
    auto& up = menu::CreateMenuButton(bottomBar, "BtnUp", {0.5f, 0.5f}, {-kButtonX, 0}, kButtonSize, menu::CaptionArt(),
                                      [&picker] { picker.onButtonUp(); });
    menu::CreateCaption(up, "TextUp", "▲ " + Ln_GlMbr::Txt(kTxtUp), kCaptionFont);
    auto& back = menu::CreateMenuButton(bottomBar, "BtnBack", {0.5f, 0.5f}, {kButtonX, 0}, kButtonSize, menu::CaptionArt(),
                                        [&picker] { picker.onButtonBack(); });
    menu::CreateCaption(back, "TextBack", Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_BACK), kCaptionFont);
    picker.BtnUp = menu::ButtonOf(up);
    picker.BtnBack = menu::ButtonOf(back);

    menu::CreateMessageBox();
}

}  // namespace qel
