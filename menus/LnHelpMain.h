#pragma once
// The help pages ("Help01"): a fixed series of full-screen pictures, leafed through with
// Previous and Next. The picture is shown by the image on the controller's own object.
// The last page shows the keys, its sentences in the text control TxtKeys over the
// picture's lower band.
#include "engine/GameObject.h"
#include "state/Ln_Ai.h"

namespace engine {
class Button;
class Image;
class Text;
}

namespace qel {

class LnHelpMain : public engine::ComponentOf<LnHelpMain, engine::Behaviour> {
public:
    int curNumPage = 1;
    int maxNumPage = 5;
    static constexpr int kKeysPage = 5;
    // Reference units kept free below the page for the buttons, and for what the page
    // says when it stands under the picture (a window with room beside the picture has
    // the words there instead).
    static constexpr float kButtonRow = 230, kTextRow = 360;
    engine::Button* BtnMMenu = nullptr;
    engine::Button* BtnUTitle = nullptr;
    engine::Button* BtnUPrev = nullptr;
    engine::Button* BtnUNext = nullptr;
    engine::Text* TxtKeys = nullptr;
    // What the page's picture shows, in the interface language, under the picture.
    engine::Text* TxtHelp = nullptr;
    Ln_Ai LAi;

    void Start() override;
    void Update() override;

    void onButtonPrev();
    void onButtonNext();
    void onButtonMainMenu();
    void onButtonTitle();

private:
    void setHelpPage();
    void PlaceHelpText();
};

}  // namespace qel
