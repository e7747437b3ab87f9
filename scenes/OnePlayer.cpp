// The one-player menu: board size, opponent, then new game, continue or back to the
// start menu.
#include "scenes/OnePlayer.h"

#include "engine/UI.h"
#include "menus/LnOnePayerMenu.h"
#include "menus/MenuWidgets.h"

namespace qel {

namespace {

constexpr engine::Vec2 kTileSize{240, 240};
constexpr engine::Vec2 kTitleSize{940, 150};
constexpr float kTitleFont = 62;
constexpr float kCaptionFont = 60;

}  // namespace

void BuildOnePlayer() {
    engine::GameObject& canvas = menu::CreateMenuCanvas();
    menu::CreateMenuBackground(canvas);
    auto& menu = engine::CreateObject("OnePlayerMenu").AddComponent<LnOnePayerMenu>();
    menu.MenuCanvas = &canvas;

    menu::CreateTitleButton(canvas, 70, 520, [&menu] { menu.onButtonTitle(); });

    menu.TextBoardSize = &menu::CreateLabel(canvas, "TextBoardSize", {0.5f, 0.5f}, {0, -560}, kTitleSize, "", kTitleFont);
    menu.BtnBoard15 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnBoard15", {0.5f, 0.5f}, {-150, -370}, kTileSize,
                                                            menu::ChoiceArt("Btn_Board15"), [&menu] { menu.onButtonBoard15(); }));
    menu.BtnBoard25 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnBoard25", {0.5f, 0.5f}, {150, -370}, kTileSize,
                                                            menu::ChoiceArt("Btn_Board25"), [&menu] { menu.onButtonBoard25(); }));

    menu.TextPlayFor = &menu::CreateLabel(canvas, "TextPlayFor", {0.5f, 0.5f}, {0, -160}, kTitleSize, "", kTitleFont);
    menu.BtnAI1 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAI1", {0.5f, 0.5f}, {-290, 40}, kTileSize,
                                                        menu::ChoiceArt("Btn_AI_X"), [&menu] { menu.onButtonAI1(); }));
    menu.BtnAI2 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAI2", {0.5f, 0.5f}, {0, 40}, kTileSize,
                                                        menu::ChoiceArt("Btn_AI_O"), [&menu] { menu.onButtonAI2(); }));
    menu.BtnAIH = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAIH", {0.5f, 0.5f}, {290, 40}, kTileSize,
                                                        menu::ChoiceArt("Btn_TwoPlayers"), [&menu] { menu.onButtonAIH(); }));

    auto& newGame = menu::CreateMenuButton(canvas, "BtnNewGame", {0.5f, 0.5f}, {0, 300}, menu::kCaptionButtonSize,
                                           menu::CaptionArt(), [&menu] { menu.onButtonNewGame(); });
    menu.TextNewGame = &menu::CreateCaption(newGame, "TextNewGame", "", kCaptionFont);
    auto& contGame = menu::CreateMenuButton(canvas, "BtnContGame", {0.5f, 0.5f}, {0, 530}, menu::kCaptionButtonSize,
                                            menu::CaptionArt(), [&menu] { menu.onButtonContGame(); });
    menu.TextContGame = &menu::CreateCaption(contGame, "TextContGame", "", kCaptionFont);
    auto& mainMenu = menu::CreateMenuButton(canvas, "BtnMainMenu", {0.5f, 0.5f}, {0, 760}, menu::kCaptionButtonSize,
                                            menu::CaptionArt(), [&menu] { menu.onButtonMainMenu(); });
    menu.TextMainMenu = &menu::CreateCaption(mainMenu, "TextMainMenu", "", kCaptionFont);
    menu.BtnNewGame = menu::ButtonOf(newGame);
    menu.BtnContGame = menu::ButtonOf(contGame);

    menu::CreateMessageBox();
}

}  // namespace qel
