/*
 * Drives the settings menu by copying shared options into its controls and writing each choice
 * back to the shared state. Start loads the options before it fills the controls, and the handlers
 * then change a value, refresh the buttons that show it and call keepChoices. Sound has two parts,
 * a switch that pauses the listener and a volume, and the handlers keep the icon, the slider and
 * the listener in step. Widget pointers may be null where the code tests them.
 */
#include "menus/LmMenuMain.h"

#include "engine/Audio.h"
#include "engine/Platform.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "menus/MenuWidgets.h"
#include "menus/PictureChoice.h"
#include "state/ClickSound.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

namespace qel {

void LmMenuMain::Start() {
    Ln_Ai::LoadOptions();
    // A volume stored at 0 is silence, whatever the stored switch says: the icon shows it.
    if (Ln_Ai::AudioVol <= 0) LnGameMainState::isAudioPlay = false;
    // A negative language means none is chosen yet, and the dropdown is then left as it is.
    // GetLangNum turns the language into a list position; onChgLanguage goes the other way through
    // LangNum.
    if (DropdownLang != nullptr && Ln_GlMbr::language >= 0)
        DropdownLang->SetValueWithoutNotify(Ln_GlMbr::GetLangNum(Ln_GlMbr::language));
    setAudioState();
    if (SldrAudioVol != nullptr) {
        SldrAudioVol->minValue = 0;
        SldrAudioVol->maxValue = 1;
        // The range is set first so that the value is placed on the 0 to 1 scale. Setting it
        // without notification keeps the setup from counting as a choice by the player.
        SldrAudioVol->SetValueWithoutNotify(Ln_Ai::AudioVol);
    }
    engine::AudioListener::SetVolume(Ln_Ai::AudioVol);
    setUnitTypeButtons();
    setTemaButtons();
}

void LmMenuMain::Update() {
    // The one text that follows a language change at once.
    if (TextBack != nullptr) TextBack->text = Ln_GlMbr::Txt(Ln_GlMbr::LGS_BTN_BACK);
}

void LmMenuMain::PlayButton(bool IsSleap) { PlayMenuClick(MenuCanvas, IsSleap); }

// A page may be reloaded or closed at any moment without a word: there each choice is
// stored as it is made.
void LmMenuMain::keepChoices() {
    if (!engine::SavesAtExit()) Ln_Ai::SaveOption();
}

void LmMenuMain::setAudioState() {
    const bool on = LnGameMainState::isAudioPlay;
    if (BtnAudMt != nullptr)
        if (auto* image = BtnAudMt->gameObject().GetComponent<engine::Image>())
            image->overrideSprite = engine::Resources::LoadSprite(on ? "Btn_AudioMute_true" : "Btn_AudioMute_false");
    // The pause is applied even when there is no mute button to show it, and the volume is left
    // alone.
    engine::AudioListener::SetPause(!on);
}

std::array<engine::Button*, 5> LmMenuMain::unitTypeButtons() const {
    return {BtnUType1, BtnUType2, BtnUType3, BtnUType4, BtnUType5};
}

void LmMenuMain::setUnitTypeButtons() {
    const auto buttons = unitTypeButtons();
    // Looks count from 1 and the array from 0. The current look is the one disabled: with UnitType
    // 3, only the third button cannot be pressed.
    for (int look = 1; look <= 5; ++look) menu::SetInteractable(buttons[look - 1], look != Ln_Ai::UnitType);
}

void LmMenuMain::setUnitType(int unitType) {
    PlayButton(false);
    Ln_Ai::UnitType = unitType;
    setUnitTypeButtons();
    keepChoices();
}

void LmMenuMain::onButtonUType1() { setUnitType(1); }
void LmMenuMain::onButtonUType2() { setUnitType(2); }
void LmMenuMain::onButtonUType3() { setUnitType(3); }
void LmMenuMain::onButtonUType4() { setUnitType(4); }
void LmMenuMain::onButtonUType5() { setUnitType(5); }

// A stored theme other than 2 or 3 is shown as theme 1, with that button disabled and theme 3
// pressable.
void LmMenuMain::setTemaButtons() {
    // Theme 2 has no button reference: it stays pressable so another picture can be chosen.
    menu::SetInteractable(BtnUTema1, Ln_Ai::CurTema == 2 || Ln_Ai::CurTema == 3);
    menu::SetInteractable(BtnUTema3, Ln_Ai::CurTema != 3);
    if (BtnUTema2 != nullptr)
        if (auto* image = BtnUTema2->gameObject().GetComponent<engine::Image>())
            image->overrideSprite = Ln_Ai::CurTema == 2 ? BtnUTema2->spriteState.disabledSprite : nullptr;
}

void LmMenuMain::setTema(int tema) {
    Ln_Ai::CurTema = tema;
    setTemaButtons();
    keepChoices();
}

void LmMenuMain::onButtonUTema1() {
    PlayButton(false);
    setTema(1);
}

void LmMenuMain::onButtonUTema2() {
    PlayButton(true);
    setTema(2);
    // The theme is already set and kept at this point, so leaving the picker without a choice does
    // not undo it. With a picture already stored, neither dialog nor picker opens; the picker
    // scene loads only if the dialog call returns false.
    if (Ln_Ai::BgrFileStr.empty() && !ChoosePictureWithSystemDialog()) {
        showWait();
        engine::SceneManager::LoadScene("ImageSelect");
    }
}

void LmMenuMain::onButtonUTema3() {
    PlayButton(false);
    setTema(3);
}

// Asks for a picture even when one is already stored, and leaves the current theme unchanged.
void LmMenuMain::onButtonUTema2_S() {
    PlayButton(true);
    if (ChoosePictureWithSystemDialog()) return;
    async = engine::SceneManager::LoadSceneAsync("ImageSelect");   // shown as soon as it is loaded
    showWait();
}

void LmMenuMain::showWait() {
    if (ButtonWait == nullptr) return;
    ButtonWait->gameObject().SetActive(true);
    ButtonWait->interactable = true;
}

void LmMenuMain::onButtonAudioMute() {
    SetSoundOn(!LnGameMainState::isAudioPlay);
    // The slider is set again from the shared volume, in case SetSoundOn has changed it.
    if (SldrAudioVol != nullptr) SldrAudioVol->SetValueWithoutNotify(Ln_Ai::AudioVol);
    // The listener must be unpaused before the click below is played, or switching the sound on
    // would be silent.
    setAudioState();
    PlayButton(false);   // heard only when sound has just been switched on
    keepChoices();
}

void LmMenuMain::onSldrAudioVol() {
    if (SldrAudioVol == nullptr) return;
    Ln_Ai::AudioVol = SldrAudioVol->value();
    engine::AudioListener::SetVolume(Ln_Ai::AudioVol);
    // The icon follows the slider: at 0 the sound is off, and moving the slider up is
    // asking to hear it.
    const bool audible = Ln_Ai::AudioVol > 0;
    // Only crossing zero touches the switch: 0.5 to 0.3 changes just the volume, while 0 to 0.3
    // also turns the sound on.
    if (audible != LnGameMainState::isAudioPlay) {
        LnGameMainState::isAudioPlay = audible;
        setAudioState();
    }
    keepChoices();
}

void LmMenuMain::onChgLanguage() {
    if (DropdownLang == nullptr) return;
    const int position = DropdownLang->value();
    // The position indexes LangNum, so a dropdown with no selection or with extra entries leaves
    // the language as it was.
    if (position < 0 || position >= static_cast<int>(Ln_GlMbr::LangNum.size())) return;
    Ln_GlMbr::language = Ln_GlMbr::LangNum[static_cast<std::size_t>(position)];
    keepChoices();
}

void LmMenuMain::onButtonNewGame() {
    PlayButton(true);
    // The flag is set before the scene is requested, so it is in place when Game01 starts.
    LnGameMainState::isNewGame = true;
    engine::SceneManager::LoadScene("Game01");
}

void LmMenuMain::onButtonContGame() {
    PlayButton(true);
    LnGameMainState::isNewGame = false;
    // Returns to the scene recorded in PrevScene, or to the game when none was recorded.
    engine::SceneManager::LoadScene(PrevScene.empty() ? std::string("Game01") : PrevScene);
}

void LmMenuMain::onButtonHelp() { LeaveMenuFor(MenuCanvas, "Help01"); }

void LmMenuMain::onButtonFeedBack() { LeaveMenuFor(MenuCanvas, "FeedBack01"); }

void LmMenuMain::onButtonShop() {
    PlayButton(false);
    engine::OpenURL(Ln_GlMbr::UrlShopGooglPlay);
}

void LmMenuMain::onButtonTitle() {
    PlayButton(false);
    engine::OpenURL(Ln_GlMbr::UrlHome);
}

}  // namespace qel
