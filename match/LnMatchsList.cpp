#include "match/LnMatchsList.h"

namespace qel {

void LnMatchsList::SizeSkin(engine::GUISkin& skin, int screenWidth, int screenHeight) {
    const float rowHeight = static_cast<float>(screenHeight / 16) * 0.8f;
    skin.button.fontSize = static_cast<int>(rowHeight * 0.8f);
    skin.verticalScrollbar.stretchWidth = true;
    skin.verticalScrollbar.fixedWidth = static_cast<float>(screenWidth) * 0.12f;
    skin.verticalScrollbarThumb.fixedWidth = static_cast<float>(screenWidth) * 0.115f;
    skin.verticalScrollbarThumb.fixedHeight = rowHeight * 1.5f;
}

void LnMatchsList::OnGUI() {
    SizeSkin(ErrSkin, engine::Screen::width(), engine::Screen::height());
    engine::GUI::SetSkin(&ErrSkin);
}

void LnMatchsList::OnDestroy() {
    // The skin lives in this component: the GUI must not keep drawing with it once the
    // window is gone (the next scene would read freed memory).
    if (engine::GUI::skin() == &ErrSkin) engine::GUI::SetSkin(nullptr);
}

}  // namespace qel
