// The one-player menu: board size, opponent, then new game, continue or back to the
// start menu.
#include "scenes/OnePlayer.h"

#include "engine/UI.h"
#include "menus/LnOnePayerMenu.h"
#include "menus/MenuWidgets.h"
#include "state/QelTexts.h"

namespace qel {

namespace {

// The rows leave room for section titles of two lines (as some languages have).
constexpr engine::Vec2 kTileSize{220, 220};
// High enough for two lines: at font size 62 they take 124 units before line spacing, out of 150.
constexpr engine::Vec2 kTitleSize{940, 150};
constexpr float kTitleFont = 62;
constexpr float kCaptionFont = 60;
// Three of these stand 330 apart, leaving 30 between them and a row from -480 to 480.
constexpr engine::Vec2 kStrengthSize{300, 110};
constexpr float kStrengthFont = 46;
// Shared by the three opponent tiles, which therefore cover -220 to 0; their captions hang below
// that.
constexpr float kOpponentY = -110;
// What each opponent tile means, in words under its picture.
constexpr engine::Vec2 kOpponentCaptionSize{280, 96};
constexpr float kOpponentCaptionFont = 32;

// Hangs the words from the middle of the tile's bottom edge. The offset is to the label's centre,
// so 96 / 2 + 6 = 54 puts its top edge 6 units under the tile. Being a child of the tile, the
// caption moves with it. At 280 wide, captions of tiles 290 apart stay 10 units from each other.
void CaptionBelow(engine::Button& tile, std::string name, const TextTable& words) {
    auto& label = menu::CreateLabel(tile.gameObject(), std::move(name), {0.5f, 1}, {0, kOpponentCaptionSize.y / 2 + 6},
                                    kOpponentCaptionSize, Ln_GlMbr::Txt(words), kOpponentCaptionFont);
    // Keeps a caption of one line close under its picture; centred, it would sink to the middle of
    // the box.
    label.alignment = engine::TextAnchor::UpperCenter;
}

}  // namespace

// Builds the rows from top to bottom and stores in the controller the controls it has to reach
// later. Labels created with an empty string get no words here; their pointers are handed over for
// that. The press handlers hold the controller by reference, so it must outlive the buttons.
void BuildOnePlayer() {
    auto& menu = menu::CreateTitledMenuController<LnOnePayerMenu>("OnePlayerMenu", 70, 520);
    engine::GameObject& canvas = *menu.MenuCanvas;

    menu.TextBoardSize = &menu::CreateLabel(canvas, "TextBoardSize", {0.5f, 0.5f}, {0, -615}, kTitleSize, "", kTitleFont);
    // The two board tiles stand at -150 and 150, which leaves 80 units between their edges.
    menu.BtnBoard15 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnBoard15", {0.5f, 0.5f}, {-150, -430}, kTileSize,
                                                            menu::ChoiceArt("Btn_Board15"), [&menu] { menu.onButtonBoard15(); }));
    menu.BtnBoard25 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnBoard25", {0.5f, 0.5f}, {150, -430}, kTileSize,
                                                            menu::ChoiceArt("Btn_Board25"), [&menu] { menu.onButtonBoard25(); }));

    menu.TextPlayFor = &menu::CreateLabel(canvas, "TextPlayFor", {0.5f, 0.5f}, {0, -272}, kTitleSize, "", kTitleFont);
    // Opponent tiles are 290 apart, so the row runs from -400 to 400 with gaps of 70.
    menu.BtnAI1 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAI1", {0.5f, 0.5f}, {-290, kOpponentY}, kTileSize,
                                                        menu::ChoiceArt("Btn_AI_X"), [&menu] { menu.onButtonAI1(); }));
    menu.BtnAI2 = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAI2", {0.5f, 0.5f}, {0, kOpponentY}, kTileSize,
                                                        menu::ChoiceArt("Btn_AI_O"), [&menu] { menu.onButtonAI2(); }));
    menu.BtnAIH = menu::ButtonOf(menu::CreateMenuButton(canvas, "BtnAIH", {0.5f, 0.5f}, {290, kOpponentY}, kTileSize,
                                                        menu::ChoiceArt("Btn_TwoPlayers"), [&menu] { menu.onButtonAIH(); }));

    // These calls dereference the button fields, so they must follow the three assignments above.
    // Unlike the section titles, the captions get their words at once, in the language current
    // while the scene is built.
    CaptionBelow(*menu.BtnAI1, "TextAI1", QelTexts::CAP_AI_X);
    CaptionBelow(*menu.BtnAI2, "TextAI2", QelTexts::CAP_AI_O);
    CaptionBelow(*menu.BtnAIH, "TextAIH", QelTexts::CAP_TWO_PLAYERS);

    // The strength of the computer: a title and a row of three captioned options.
    menu.TextStrength = &menu::CreateLabel(canvas, "TextStrength", {0.5f, 0.5f}, {0, 146}, kTitleSize, "", kTitleFont);
    // Indexed by level; the caption's object takes the same name with "Text" added, as in
    // "BtnStrengthEasyText".
    const char* strengthNames[3] = {"BtnStrengthEasy", "BtnStrengthNormal", "BtnStrengthHard"};
    // Level 0, 1 or 2 sets the column, at -330, 0 or 330, and is also the index into both
    // controller arrays and the number given to the handler. The order of the names must therefore
    // match the meaning of the levels there.
    for (std::int32_t level = 0; level < 3; ++level) {
        // The level is captured by value: each button keeps its own number, where a reference
        // would point to a loop variable that no longer exists when the player presses.
        auto& option = menu::CreateMenuButton(canvas, strengthNames[level], {0.5f, 0.5f}, {-330.f + 330.f * level, 240},
                                              kStrengthSize, menu::Face::Choice,
                                              [&menu, level] { menu.onButtonStrength(level); });
        menu.TextStrengthName[level] =
            &menu::CreateCaption(option, std::string(strengthNames[level]) + "Text", "", kStrengthFont);
        menu.BtnStrength[level] = menu::ButtonOf(option);
    }
    // The statistics page, from a small button in the top right corner.
    menu::CreateMenuButton(canvas, "BtnStats", {1, 0}, {-110, 110}, {150, 150}, menu::IconArt("Btn_Stats"),
                           [&menu] { menu.onButtonStats(); });

    // The three large buttons follow at steps of 215 units: 410, 625 and 840.
    auto& newGame = menu::CreateMenuButton(canvas, "BtnNewGame", {0.5f, 0.5f}, {0, 410}, menu::kCaptionButtonSize,
                                           menu::CaptionArt(), [&menu] { menu.onButtonNewGame(); });
    menu.TextNewGame = &menu::CreateCaption(newGame, "TextNewGame", "", kCaptionFont);
    auto& contGame = menu::CreateMenuButton(canvas, "BtnContGame", {0.5f, 0.5f}, {0, 625}, menu::kCaptionButtonSize,
                                            menu::CaptionArt(), [&menu] { menu.onButtonContGame(); });
    menu.TextContGame = &menu::CreateCaption(contGame, "TextContGame", "", kCaptionFont);
    auto& mainMenu = menu::CreateMenuButton(canvas, "BtnMainMenu", {0.5f, 0.5f}, {0, 840}, menu::kCaptionButtonSize,
                                            menu::CaptionArt(), [&menu] { menu.onButtonMainMenu(); });
    menu.TextMainMenu = &menu::CreateCaption(mainMenu, "TextMainMenu", "", kCaptionFont);
    // New game and continue are stored as buttons as well as captions; for the main menu button
    // the controller keeps the caption alone.
    menu.BtnNewGame = menu::ButtonOf(newGame);
    menu.BtnContGame = menu::ButtonOf(contGame);

    menu::CreateMessageBox();
}

}  // namespace qel
