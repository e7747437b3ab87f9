#pragma once
// The plain shared statics (no engine types), and the function that puts them back to the
// values they start the program with. Engine-free, for the board model's and the computer
// opponent's tests; game/SharedStatics.h puts back these and all the others. Each static's
// first value is written once, where it is declared: these lists only name the statics.
//
// The first values are copied when the program starts: a list is an inline variable defined
// after the statics in every file that includes it, so C++ initializes the statics first.
#include "state/Ln_GlMbr.h"

#include <functional>
#include <vector>

namespace qel {

namespace shared_statics {

// Puts back the value the static has now.
template <class T>
std::function<void()> Keep(T& value) {
    return [&value, first = value] { value = first; };
}

// For statics defined in another file, whose construction may come after a list's: they
// start empty.
template <class T>
std::function<void()> KeepEmpty(T& value) {
    return [&value] { value = T{}; };
}

inline const std::vector<std::function<void()>> kDataFirstValues = {
    Keep(Ln_GlMbr::language), Keep(Ln_GlMbr::BoardSize), Keep(Ln_GlMbr::BoardSizeX), Keep(Ln_GlMbr::OrienDomino),
    Keep(Ln_GlMbr::isUseAI), Keep(Ln_GlMbr::isUseNet), Keep(Ln_GlMbr::isUseMatch), Keep(Ln_GlMbr::isNetHost),
    Keep(Ln_GlMbr::isNetClient), Keep(Ln_GlMbr::isNetGameStart), Keep(Ln_GlMbr::isNetHelperReset),
    Keep(Ln_GlMbr::isAI_X), Keep(Ln_GlMbr::isAI_XPrev), Keep(Ln_GlMbr::isAuto_X_O), Keep(Ln_GlMbr::LnGm),
    Keep(Ln_GlMbr::LnNet), Keep(Ln_GlMbr::matchTime), Keep(Ln_GlMbr::isUsematchTime), Keep(Ln_GlMbr::numMatch),
    Keep(Ln_GlMbr::HostAdress), Keep(Ln_GlMbr::curMatchName), Keep(Ln_GlMbr::curMatchState),
    Keep(Ln_GlMbr::ServerAdress), Keep(Ln_GlMbr::ServerAdressForRun),
    Keep(Ln_GlMbr::adBnUnitId), Keep(Ln_GlMbr::adFlUnitId), Keep(Ln_GlMbr::LangNum),
};

}  // namespace shared_statics

// The plain shared statics back to their first values.
inline void ResetSharedDataStatics() {
    for (const auto& restore : shared_statics::kDataFirstValues) restore();
}

}  // namespace qel
