#pragma once
// The controller of the two two-player menus, "NetPlayer" (local network) and
// "MatchPlayer" (online). Both choose board size, time control and side; the local
// scene adds host and join controls, the online scene create-match and match-list
// controls. The connection handlers are empty hooks for a match connection layer, which
// drives the display through the shared statics: every frame re-applies it from them.
#include "engine/GameObject.h"

#include <array>

namespace engine {
class Text;
class InputField;
}

namespace qel {

class LNNetMan : public engine::ComponentOf<LNNetMan, engine::Behaviour> {
public:
    // Online match (the "MatchPlayer" scene).
    engine::GameObject* BtnNetMatch = nullptr;
    engine::GameObject* BtnIconNetMatch = nullptr;
    engine::Text* TextNetMatch = nullptr;
    engine::Text* TextNetMatchName = nullptr;
    engine::Text* TitleNetMatchName = nullptr;
    engine::InputField* FieldMatchName = nullptr;
    engine::Text* TextNetMatchPswrd = nullptr;
    engine::Text* TitleNetMatchPswrd = nullptr;
    engine::InputField* FieldMatchPswrd = nullptr;
    engine::GameObject* BtnListMatchs = nullptr;
    engine::GameObject* BtnIconListMatchs = nullptr;
    engine::Text* TextListMatchs = nullptr;
    engine::GameObject* CanvasMatchsList = nullptr;

    // Menu.
    engine::GameObject* MenuCanvas = nullptr;
    engine::GameObject* BtnNewGame = nullptr;
    engine::Text* TextNewGame = nullptr;
    engine::Text* TextMainMenu = nullptr;

    // Local network (the "NetPlayer" scene; TextHostInfo in both).
    engine::GameObject* BtnNetHost = nullptr;
    engine::GameObject* BtnIconNetHost = nullptr;
    engine::Text* TextNetHost = nullptr;
    engine::GameObject* BtnNetClient = nullptr;
    engine::GameObject* BtnIconNetClient = nullptr;
    engine::Text* TextNetClient = nullptr;
    engine::InputField* FieldHostName = nullptr;
    engine::Text* TextHostName = nullptr;
    engine::Text* TitleHostName = nullptr;
    engine::Text* TextHostInfo = nullptr;

    // Options.
    engine::Text* TextBoardSize = nullptr;
    engine::Text* TextTimer = nullptr;
    engine::Text* TextPlayFor = nullptr;
    engine::GameObject* BtnBoard25 = nullptr;
    engine::GameObject* BtnBoard15 = nullptr;
    engine::GameObject* BtnMatchTime000 = nullptr;
    engine::GameObject* BtnMatchTime005 = nullptr;
    engine::GameObject* BtnMatchTime025 = nullptr;
    engine::GameObject* BtnMatchTime045 = nullptr;
    engine::GameObject* BtnMatchTime090 = nullptr;
    engine::GameObject* BtnMatchTime120 = nullptr;
    engine::GameObject* BtnX = nullptr;
    engine::GameObject* BtnO = nullptr;
    engine::GameObject* BtnX_O = nullptr;
    engine::GameObject* ImageSepar01 = nullptr;
    engine::GameObject* ImageSepar02 = nullptr;
    engine::GameObject* ImageSepar03 = nullptr;
    engine::GameObject* ImageSepar04 = nullptr;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Buttons.
    void onButtonNewGame();
    void onButtonMainMenu();
    void onButtonBoard25();
    void onButtonBoard15();
    void onButtonMatchTime000();
    void onButtonMatchTime005();
    void onButtonMatchTime025();
    void onButtonMatchTime045();
    void onButtonMatchTime090();
    void onButtonMatchTime120();
    void onButtonX();
    void onButtonO();
    void onButtonX_O();
    // Connection buttons: handed to the match connection layer (MatchConnection), when
    // the program has one. Create-match belongs to the online match service.
    void onButtonStartHost();
    void onButtonStartClient();
    void onButtonCreateMatch();
    void onButtonListMatchs();   // List of games / Close the list / Disconnect after joining
    static void Disconnect();

    // Shows or hides the eleven option buttons, their three titles and four separators.
    void SetActiveAllInListBackgr(bool isActive);

private:
    void PlayButton(bool IsSleap);
    void SelectMatchTime(bool isUsematchTime, int matchTime);

    void setXOButton();
    void setBoardSizeButton();
    void setMatchTimeButton();
    // The match fixes the options once the other player is known: only the chosen
    // button of a group stays visible then (or none, while joining without an opponent).
    template <std::size_t N>
    void ShowOnlyMatchOptions(const std::array<engine::GameObject*, N>& group);

    void SetStartClient();
    void SetStartHost();
    void SetBtnMatch();
    void ShowOptionGroups();

    void SetSidePictures();
    void SetLabels();
};

}  // namespace qel
