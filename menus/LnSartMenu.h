#pragma once
// The start menu ("StartMenu"): fixes the run's interface language, triggers the first
// load of the saved options, labels its buttons and leads to every mode of the game.
#include "engine/GameObject.h"

namespace engine {
class Button;
class Text;
}

namespace qel {

class LnSartMenu : public engine::ComponentOf<LnSartMenu, engine::Behaviour> {
public:
    engine::GameObject* MenuCanvas = nullptr;    // carries the click's audio source
    engine::Button* BtnOnePlaer = nullptr;
    engine::Text* TextOnePlaer = nullptr;
    engine::Button* BtnNetPlaer = nullptr;
    engine::Text* TextNetPlaer = nullptr;
    engine::Button* BtnInternetPlaer = nullptr;
    engine::Text* TextInternetPlaer = nullptr;
    engine::Button* BtnOption = nullptr;
    engine::Text* TextOption = nullptr;
    engine::Button* BtnHelp = nullptr;
    engine::Text* TextHelp = nullptr;
    engine::Text* TextExit = nullptr;

    void Start() override;
    void OnDestroy() override;

    void onButtonOnePlayer();
    void onButtonNetPlayer();
    void onButtonNetMatchPlayer();
    void onButtonOptions();
    void onButtonHelp();
    void onButtonExit();
    void onButtonTitle();

private:
    void PlayButton(bool IsSleap);
    void openTwoPlayer(bool online);
    void setLabels();
};

}  // namespace qel
