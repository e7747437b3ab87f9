#pragma once
// The share page ("FeedBack01"): one button per outside service, each handing a share
// address with the game's title and home page to the system's opener. Its own object
// is the page's background and shows the current board theme.
#include "engine/GameObject.h"
#include "menus/ShareAddress.h"
#include "state/Ln_Ai.h"

#include <utility>

namespace engine {
class Button;
}

namespace qel {

class LnFeebBackMain : public engine::ComponentOf<LnFeebBackMain, engine::Behaviour> {
public:
    engine::Button* BtnMMenu = nullptr;
    engine::Button* BtnUTitle = nullptr;
    engine::Button* BtnUFaceBook = nullptr;
    engine::Button* BtnUGooglPlus = nullptr;
    engine::Button* BtnUTwiter = nullptr;
    engine::Button* BtnUWhatsApp = nullptr;
    engine::Button* BtnULinkedIn = nullptr;
    engine::Button* BtnUMailTo = nullptr;
    Ln_Ai LAi;

    void Start() override;
    void Update() override;

    void onButtonMainMenu();
    void onButtonTitle();
    void onButtonFaceBook();
    void onButtonGooglPlus();
    void onButtonTwiter();
    void onButtonWhatsApp();
    void onButtonLinkedIn();
    void onButtonMailTo();

private:
    std::pair<int, int> coveredScreen_{0, 0};
    void CoverScreen();
    void share(engine::Button* button, ShareService service);
};

}  // namespace qel
