#pragma once
// The settings menu's one static: where its back button returns. LmMenuMain derives from it.
#include <string>

namespace qel {

struct LmMenuMainState {
    static inline std::string PrevScene;
};

}  // namespace qel
