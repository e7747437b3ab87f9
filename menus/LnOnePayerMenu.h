#pragma once
// The one-player menu ("OnePlayer"): board size and opponent, then a new game or the
// saved one. It keeps its own stored copy of the three choices and offers to continue
// only while they are what they were when the menu opened.
#include "engine/GameObject.h"

#include <cstdint>

namespace engine {
class Button;
class Text;
}

namespace qel {

class LnOnePayerMenu : public engine::ComponentOf<LnOnePayerMenu, engine::Behaviour> {
public:
    engine::GameObject* MenuCanvas = nullptr;
    engine::Button* BtnBoard25 = nullptr;
    engine::Button* BtnBoard15 = nullptr;
    engine::Button* BtnAI1 = nullptr;   // the computer plays X
    engine::Button* BtnAI2 = nullptr;   // the computer plays O
    engine::Button* BtnAIH = nullptr;   // two people on one device
    engine::Button* BtnNewGame = nullptr;
    engine::Button* BtnContGame = nullptr;
    engine::Text* TextBoardSize = nullptr;
    engine::Text* TextPlayFor = nullptr;
    engine::Text* TextNewGame = nullptr;
    engine::Text* TextContGame = nullptr;
    engine::Text* TextMainMenu = nullptr;
    // The strength of the computer (0 Easy, 1 Normal, 2 Hard) and the statistics page.
    engine::Button* BtnStrength[3] = {nullptr, nullptr, nullptr};
    engine::Text* TextStrengthName[3] = {nullptr, nullptr, nullptr};
    engine::Text* TextStrength = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void onButtonBoard25();
    void onButtonBoard15();
    void onButtonAI1();
    void onButtonAI2();
    void onButtonAIH();
    void onButtonNewGame();
    void onButtonContGame();
    void onButtonMainMenu();
    void onButtonTitle();
    void onButtonStrength(std::int32_t level);
    void onButtonStats();

private:
    void PlayButton(bool IsSleap);
    void setLabels();
    void setBoardSize();
    void setOpponent();
    void setStrength();
    void startGame(bool newGame);

    std::int32_t oldBoardSizeX = 0;
    bool oldisUseAI = false;
    bool oldisAI_X = false;
};

}  // namespace qel
