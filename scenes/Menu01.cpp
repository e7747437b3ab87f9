// The settings menu: domino looks, board themes (with the player's own picture), sound,
// language, and the buttons that leave the menu.
#include "scenes/Menu01.h"

#include "engine/Resources.h"
#include "engine/UI.h"
#include "menus/LmMenuMain.h"
#include "menus/MenuWidgets.h"
#include "menus/PicturePreview.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <array>
#include <fmt/format.h>

namespace qel {

namespace {

// Columns run Russian, English, German, Spanish, French. The dropdown below lists the languages in
// another order, with Deutsch first and Русский last, so an index from one cannot be used in the
// other.
const TextTable kTxtShare{"Поделиться", "Share", "Teilen", "Compartir", "Partager"};

// Five looks 205 apart have their centres at -410, -205, 0, 205 and 410. With tiles 190 wide that
// leaves gaps of 15 and a row reaching from -505 to 505.
constexpr engine::Vec2 kLookSize{190, 190};
constexpr float kLookStep = 205;
// Heights count from the middle of the canvas and grow downwards, so negative rows lie in the
// upper half.
constexpr float kLookY = -640;
constexpr engine::Vec2 kThemeSize{240, 240};
constexpr float kThemeStep = 300;
// The theme tiles span -510 to -270, which leaves 35 units below the looks, whose lower edge is at
// -545. The small picture button centred 195 lower starts at -260, just under the middle tile.
constexpr float kThemeY = -390;
// Two of these stand side by side at -255 and 255, leaving 30 units between them.
constexpr engine::Vec2 kHalfButton{480, 150};
constexpr float kCaptionFont = 52;

// The two tables run in parallel: entry look - 1 gives both the controller's field to fill and the
// method to call. A sixth look needs an entry in both, a higher loop limit and a narrower step,
// since the row is centred on look 3.
void BuildLooks(engine::GameObject& canvas, LmMenuMain& menu) {
    const std::array<engine::Button**, 5> fields{&menu.BtnUType1, &menu.BtnUType2, &menu.BtnUType3, &menu.BtnUType4,
                                                 &menu.BtnUType5};
    const std::array<void (LmMenuMain::*)(), 5> handlers{&LmMenuMain::onButtonUType1, &LmMenuMain::onButtonUType2,
                                                         &LmMenuMain::onButtonUType3, &LmMenuMain::onButtonUType4,
                                                         &LmMenuMain::onButtonUType5};
    for (int look = 1; look <= 5; ++look) {
        // Copied out so that the press handler can hold it by value; the table itself is gone once
        // this function returns, long before a press.
        auto handler = handlers[look - 1];
        *fields[look - 1] = menu::ButtonOf(menu::CreateMenuButton(
            canvas, fmt::format("BtnUType{}", look), {0.5f, 0.5f}, {(look - 3) * kLookStep, kLookY}, kLookSize,
            menu::ChoiceArt(fmt::format("Btn_Look{}", look)), [&menu, handler] { (menu.*handler)(); }));
    }
}

// Once a picture is chosen, the theme-2 tile shows it.
void ShowOwnPicture(engine::GameObject& tile) {
    // Without a chosen picture the tile keeps its stock art.
    if (Ln_Ai::BgrFileStr.empty()) return;
    // Decoded large enough that the middle square of a tall or wide picture keeps 160 pixels.
    PicturePreview preview = MakePicturePreview(Ln_Ai::BgrFileStr, 480);
    // A picture that cannot be loaded also leaves the stock art in place, and the menu still
    // opens. The test has to come before the texture is dereferenced below.
    if (!preview.ok()) return;
    // The tile is square, so only the middle of the picture is used: one decoded to 480 by 160
    // gives a square of 160. No square means no overlay.
    auto square = CentreSquare(*preview.texture);
    if (!square) return;
    menu::CreateButtonPicture(tile, "BtnUTema2Picture", menu::SpriteOf(square, "Theme2Preview"), 30);
}

// Tiles 1 to 3 stand at -300, 0 and 300. The small button under the middle one calls its own
// handler, apart from the tile's, and is not stored in the controller.
void BuildThemes(engine::GameObject& canvas, LmMenuMain& menu) {
    menu.BtnUTema1 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnUTema1", {0.5f, 0.5f}, {-kThemeStep, kThemeY}, kThemeSize,
                                                           menu::ChoiceArt("Btn_Theme1"), [&menu] { menu.onButtonUTema1(); }));
    auto& tema2 = menu::CreateMenuButton(canvas, "BtnUTema2", {0.5f, 0.5f}, {0, kThemeY}, kThemeSize,
                                         menu::ChoiceArt("Btn_Theme2"), [&menu] { menu.onButtonUTema2(); });
    menu.BtnUTema2 = menu::ButtonOf(tema2);
    // Laid onto the finished tile as a child, so the tile's own button and press handler stay as
    // they are.
    ShowOwnPicture(tema2);
    menu.BtnUTema3 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnUTema3", {0.5f, 0.5f}, {kThemeStep, kThemeY}, kThemeSize,
                                                           menu::ChoiceArt("Btn_Theme3"), [&menu] { menu.onButtonUTema3(); }));
    // Another picture for theme 2, without changing the theme.
    menu::CreateMenuButton(canvas, "BtnUTema2_S", {0.5f, 0.5f}, {0, kThemeY + 195}, {130, 130},
                           menu::IconArt("Btn_PickPicture"), [&menu] { menu.onButtonUTema2_S(); });
}

// Both list and slider are stored in the controller before their callbacks are attached. The
// callbacks drop the new value they receive and call handlers without arguments, so a handler must
// get the value by other means, such as these fields.
void BuildSoundAndLanguage(engine::GameObject& canvas, LmMenuMain& menu) {
    menu.BtnAudMt = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAudMt", {0.5f, 0.5f}, {-400, -20}, {170, 170},
                                                          menu::ButtonArt{"Btn_AudioMute_true", "", ""},
                                                          [&menu] { menu.onButtonAudioMute(); }));
    // The track runs from -265 to 455, which keeps it 50 units clear of the mute button's right
    // edge at -315.
    auto& slider = engine::ui::CreateSlider(canvas, "SldrAudioVol", {0.5f, 0.5f}, {95, -20}, {720, 80});
    menu.SldrAudioVol = slider.GetComponent<engine::Slider>();
    menu.SldrAudioVol->onValueChanged = [&menu](float) { menu.onSldrAudioVol(); };

    // Each language by its own name, in the order of Ln_GlMbr::LangNum.
    auto& list = engine::ui::CreateDropdown(canvas, "DropdownLang", {0.5f, 0.5f}, {0, 150}, {760, 110},
                                            {"Deutsch", "English", "Español", "Français", "Русский"});
    list.GetComponent<engine::Image>()->sprite = engine::Resources::LoadSprite("Dropdown_Bg");
    menu.DropdownLang = list.GetComponent<engine::Dropdown>();
    menu.DropdownLang->onValueChanged = [&menu](int) { menu.onChgLanguage(); };
}

// Two rows of paired buttons with the shop button centred beneath. Only the buttons stored in the
// controller's fields can be reached through it later; new game and help are wired to their
// handlers but not stored.
void BuildExits(engine::GameObject& canvas, LmMenuMain& menu) {
    auto& newGame = menu::CreateMenuButton(canvas, "BtnNewGame", {0.5f, 0.5f}, {-255, 380}, kHalfButton,
                                           menu::CaptionArt(), [&menu] { menu.onButtonNewGame(); });
    menu::CreateCaption(newGame, "TextNewGame", Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_NEWGAME), kCaptionFont);
    auto& back = menu::CreateMenuButton(canvas, "BtnContGame", {0.5f, 0.5f}, {255, 380}, kHalfButton,
                                        menu::CaptionArt(), [&menu] { menu.onButtonContGame(); });
    // Built without words, unlike its neighbours; the controller gets the label through this
    // field.
    menu.TextBack = &menu::CreateCaption(back, "TextBack", "", kCaptionFont);
    menu.BtnContGame = menu::ButtonOf(back);

    auto& help = menu::CreateMenuButton(canvas, "BtnHelp", {0.5f, 0.5f}, {-255, 570}, kHalfButton, menu::CaptionArt(),
                                        [&menu] { menu.onButtonHelp(); });
    menu::CreateCaption(help, "TextHelp", Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_HELP), kCaptionFont);
    // Named for feedback in its object, field and handler, yet the player reads "Share" on it.
    auto& share = menu::CreateMenuButton(canvas, "ButtonFeedBack", {0.5f, 0.5f}, {255, 570}, kHalfButton,
                                         menu::CaptionArt(), [&menu] { menu.onButtonFeedBack(); });
    menu::CreateCaption(share, "TextFeedBack", Ln_GlMbr::Txt(kTxtShare), kCaptionFont);
    menu.ButtonFeedBack = menu::ButtonOf(share);
    menu.ButtonShop = menu::ButtonOf(menu::CreateMenuButton(canvas, "ButtonShop", {0.5f, 0.5f}, {0, 760}, {150, 150},
                                                            menu::IconArt("Btn_Shop"), [&menu] { menu.onButtonShop(); }));
}

// Covers the menu while the picture picker loads; pressing it does nothing.
void BuildWait(engine::GameObject& canvas, LmMenuMain& menu) {
    // A button rather than a plain image, so that it takes the presses meant for the controls
    // beneath; its empty handler then drops them.
    auto& wait = engine::ui::CreateButton(canvas, "ButtonWait", {0.5f, 0.5f}, {0, 0}, engine::Canvas::FrameSize(),
                                          nullptr, [] {});
    wait.GetComponent<engine::Image>()->color = {10, 16, 30, 170};
    wait.AddComponent<menu::FrameFitter>();
    // The picture helper returns the new image, whose size is replaced here to get a 220 square in
    // the middle instead of one as large as the frame.
    menu::CreateButtonPicture(wait, "ButtonWaitIcon", engine::Resources::LoadSprite("Icon_Wait"), 0)
        .gameObject()
        .GetComponent<engine::RectTransform>()
        ->size = {220, 220};
    menu.ButtonWait = menu::ButtonOf(wait);
    // Starts hidden, or the menu would open already blocked. The controller holds the pointer
    // needed to show it.
    wait.SetActive(false);
}

}  // namespace

// The controller comes first because the builders fill its fields and their lambdas keep a
// reference to it, so it must live as long as the buttons do. The wait cover follows the other
// controls so that it lies over them.
void BuildMenu01() {
    auto& menu = menu::CreateTitledMenuController<LmMenuMain>("SettingsMenu", 45, 420);
    engine::GameObject& canvas = *menu.MenuCanvas;
    BuildLooks(canvas, menu);
    BuildThemes(canvas, menu);
    BuildSoundAndLanguage(canvas, menu);
    BuildExits(canvas, menu);
    BuildWait(canvas, menu);
    menu::CreateMessageBox();
}

}  // namespace qel
