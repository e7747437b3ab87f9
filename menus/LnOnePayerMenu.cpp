/*
 * Lets the player set up a one-player game by editing the shared choices in Ln_GlMbr directly,
 * while the strength is kept through QelPlayerRecord. Start loads the stored choices, remembers
 * them and paints the buttons. Each choice handler then changes the values first and calls the
 * matching set method, which reads them back to mark the chosen button. Update compares the values
 * with those remembered to show or hide Continue, and OnDestroy stores them.
 */
#include "menus/LnOnePayerMenu.h"

#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "state/ClickSound.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/QelPlayerRecord.h"
#include "state/QelTexts.h"

namespace qel {

void LnOnePayerMenu::Start() {
    Ln_Ai::LoadOptionsOnePlayer();
    // Remembered after the load and before a button can change anything; taken earlier, Update
    // would compare with values from before the load.
    oldBoardSizeX = Ln_GlMbr::BoardSizeX;
    oldisUseAI = Ln_GlMbr::isUseAI;
    oldisAI_X = Ln_GlMbr::isAI_X;
    Ln_GlMbr::isUseNet = false;
    setLabels();
    setBoardSize();
    setOpponent();
    setStrength();
}

void LnOnePayerMenu::setLabels() {
    menu::SetLabel(TextPlayFor, Ln_GlMbr::LGS_TIT_PLAYWITH);
    menu::SetLabel(TextBoardSize, Ln_GlMbr::LGS_TIT_BOARDSIZE);
    menu::SetLabel(TextContGame, Ln_GlMbr::LGS_BTN_CONTGAME);
    menu::SetLabel(TextNewGame, Ln_GlMbr::LGS_BTN_NEWGAME);
    menu::SetLabel(TextMainMenu, Ln_GlMbr::LGS_BTN_MAINMENU);
    menu::SetLabel(TextStrength, QelTexts::TIT_STRENGTH);
    // The order must follow the level numbers 0, 1, 2, as the index also picks the button in
    // setStrength.
    const TextTable* names[3] = {&QelTexts::BTN_EASY, &QelTexts::BTN_NORMAL, &QelTexts::BTN_HARD};
    for (int level = 0; level < 3; ++level) menu::SetLabel(TextStrengthName[level], *names[level]);
}

// The chosen strength is the one button of the row that cannot be pressed.
void LnOnePayerMenu::setStrength() {
    const std::int32_t chosen = QelPlayerRecord::Strength();
    for (std::int32_t level = 0; level < 3; ++level) menu::SetInteractable(BtnStrength[level], level != chosen);
}

void LnOnePayerMenu::onButtonStrength(std::int32_t level) {
    PlayButton(false);
    // Stored first, because setStrength asks the record which level to mark.
    QelPlayerRecord::SetStrength(level);
    setStrength();
}

void LnOnePayerMenu::onButtonStats() { LeaveMenuFor(MenuCanvas, "Stats"); }

void LnOnePayerMenu::setBoardSize() {
    // Only 25 counts as big; with another value the 15 button is shown as the chosen one.
    const bool big = Ln_GlMbr::BoardSizeX == 25;
    menu::SetInteractable(BtnBoard15, big);
    menu::SetInteractable(BtnBoard25, !big);
}

void LnOnePayerMenu::setOpponent() {
    if (Ln_GlMbr::isUseAI) {
        // With the computer playing X, AI1 is locked as chosen while AI2 and AIH stay open.
        menu::SetInteractable(BtnAIH, true);
        menu::SetInteractable(BtnAI1, !Ln_GlMbr::isAI_X);
        menu::SetInteractable(BtnAI2, Ln_GlMbr::isAI_X);
    } else {
        menu::SetInteractable(BtnAI1, true);
        menu::SetInteractable(BtnAI2, true);
        menu::SetInteractable(BtnAIH, false);
    }
}

void LnOnePayerMenu::Update() {
    // Continue restores the saved game, which only makes sense with the choices it was
    // played with; the values are compared, not whether a button was pressed.
    const bool unchanged = Ln_GlMbr::BoardSizeX == oldBoardSizeX && Ln_GlMbr::isUseAI == oldisUseAI &&
                           Ln_GlMbr::isAI_X == oldisAI_X;
    // Going from 15 to 25 and back to 15 brings the button back. The strength is not compared, so
    // changing it leaves Continue on offer.
    if (BtnContGame != nullptr) BtnContGame->gameObject().SetActive(unchanged);
}

void LnOnePayerMenu::OnDestroy() {
    // The board and opponent handlers change only the shared values, so this is where the menu
    // stores them, whichever button led away.
    Ln_Ai::SaveOption();
    Ln_Ai::SaveOptionOnePlayer();
}

void LnOnePayerMenu::PlayButton(bool IsSleap) { PlayMenuClick(MenuCanvas, IsSleap); }

void LnOnePayerMenu::onButtonBoard25() {
    PlayButton(false);
    // The number of cells, 25 x 25; it must change together with BoardSizeX.
    Ln_GlMbr::BoardSize = 625;
    Ln_GlMbr::BoardSizeX = 25;
    setBoardSize();
}

void LnOnePayerMenu::onButtonBoard15() {
    PlayButton(false);
    Ln_GlMbr::BoardSize = 225;
    Ln_GlMbr::BoardSizeX = 15;
    setBoardSize();
}

void LnOnePayerMenu::onButtonAI1() {
    PlayButton(false);
    Ln_GlMbr::isUseAI = true;
    Ln_GlMbr::isAI_X = true;
    setOpponent();
}

void LnOnePayerMenu::onButtonAI2() {
    PlayButton(false);
    Ln_GlMbr::isUseAI = true;
    Ln_GlMbr::isAI_X = false;
    setOpponent();
}

void LnOnePayerMenu::onButtonAIH() {
    PlayButton(false);
    Ln_GlMbr::isUseAI = false;   // isAI_X keeps its value for the next game against the computer
    setOpponent();
}

void LnOnePayerMenu::startGame(bool newGame) {
    PlayButton(true);
    // Set before the scene is requested, so that the game finds it in place when it starts.
    LnGameMainState::isNewGame = newGame;
    Ln_GlMbr::isUseNet = false;
    engine::SceneManager::LoadScene("Game01");
}

void LnOnePayerMenu::onButtonNewGame() { startGame(true); }

void LnOnePayerMenu::onButtonContGame() { startGame(false); }

void LnOnePayerMenu::onButtonMainMenu() { LeaveMenuFor(MenuCanvas, "StartMenu"); }

void LnOnePayerMenu::onButtonTitle() {
    PlayButton(false);
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

}  // namespace qel
