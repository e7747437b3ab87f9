#pragma once
// The statics of the play screen's controller that other scenes and the saved options
// share. LnGameMain derives from this, so LnGameMain::isNewGame names the same field.
#include "engine/Math.h"

namespace engine { struct Sprite; }

#include <memory>

namespace qel {

struct LnGameMainState {
    static inline bool isLoadApp = true;
    static inline bool isNewGame = false;
    static inline bool isAudioPlay = true;
    static inline engine::Vec3 curScale{0, 0, 0};
    static inline bool isAIStep = false;
    static inline std::shared_ptr<engine::Sprite> curImgDominoX;
    static inline std::shared_ptr<engine::Sprite> curImgDomino0;
    static inline bool isGameBreak = false;
    static inline float breakTime = 0;
};

}  // namespace qel
