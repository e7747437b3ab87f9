#pragma once
// The online menu's match list window: sizes its GUI skin to the screen on every GUI pass
// and makes it the current skin, so the list's rows and scroll bar scale with the phone.
// The rows themselves come from a match connection layer.
#include "engine/Camera.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"

namespace qel {

class LnMatchsList : public engine::ComponentOf<LnMatchsList, engine::Behaviour> {
public:
    engine::Vec2 scrollPosition{0, 0};
    engine::Camera* MainCam = nullptr;
    engine::GUISkin ErrSkin;

    void OnGUI() override;
    void OnDestroy() override;

    // The sizing for a screen of the given pixels, applied to skin.
    static void SizeSkin(engine::GUISkin& skin, int screenWidth, int screenHeight);
};

}  // namespace qel
