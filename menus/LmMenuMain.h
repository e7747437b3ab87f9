#pragma once
// The settings menu ("Menu01"): domino look, board theme and background picture, sound
// and volume, interface language; the way back, a new game, help, share and shop. It
// only changes shared state; the next scene that saves options stores the changes.
#include "engine/GameObject.h"
#include "state/LmMenuMainState.h"

#include <array>
#include <memory>

namespace engine {
class AsyncOperation;
class Button;
class Dropdown;
class Slider;
class Text;
}

namespace qel {

class LmMenuMain : public engine::ComponentOf<LmMenuMain, engine::Behaviour>, public LmMenuMainState {
public:
    engine::GameObject* MenuCanvas = nullptr;
    engine::Button* BtnAudMt = nullptr;
    engine::Slider* SldrAudioVol = nullptr;
    engine::Button* BtnUType1 = nullptr;
    engine::Button* BtnUType2 = nullptr;
    engine::Button* BtnUType3 = nullptr;
    engine::Button* BtnUType4 = nullptr;
    engine::Button* BtnUType5 = nullptr;
    engine::Button* BtnUTema1 = nullptr;
    engine::Button* BtnUTema3 = nullptr;
    // Theme 2's tile: never disabled (it also opens the picker), so its chosen face is
    // shown in its place while theme 2 is the theme.
    engine::Button* BtnUTema2 = nullptr;
    engine::Dropdown* DropdownLang = nullptr;
    engine::Text* TextBack = nullptr;
    engine::Button* ButtonWait = nullptr;
    engine::Button* BtnContGame = nullptr;
    engine::Button* ButtonFeedBack = nullptr;
    engine::Button* ButtonShop = nullptr;
    engine::Button* BtnUTitle = nullptr;

    void Start() override;
    void Update() override;

    void onButtonUType1();
    void onButtonUType2();
    void onButtonUType3();
    void onButtonUType4();
    void onButtonUType5();
    void onButtonUTema1();
    void onButtonUTema2();
    void onButtonUTema3();
    void onButtonUTema2_S();
    void onButtonAudioMute();
    void onSldrAudioVol();
    void onChgLanguage();
    void onButtonNewGame();
    void onButtonContGame();
    void onButtonHelp();
    void onButtonFeedBack();
    void onButtonShop();
    void onButtonTitle();

    // The pending background load of the picture picker (null until asked for).
    const std::shared_ptr<engine::AsyncOperation>& pendingPickerLoad() const { return async; }

private:
    void PlayButton(bool IsSleap);
    void setAudioState();
    void keepChoices();
    void setUnitType(int unitType);
    void setUnitTypeButtons();
    void setTema(int tema);
    void setTemaButtons();
    void showWait();
    std::array<engine::Button*, 5> unitTypeButtons() const;

    std::shared_ptr<engine::AsyncOperation> async;
};

}  // namespace qel
