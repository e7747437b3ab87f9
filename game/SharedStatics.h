#pragma once
// The shared statics of the state and the play screen, and the one function that puts them
// all back to the values they start the program with. Each static's first value is written
// once, where the static is declared; this list only names the statics. A new shared static
// gets one line here.
//
// The first values are copied when the program starts: kFirstValues is an inline variable
// defined after the statics in every file that includes this header, so C++ initializes the
// statics before it.
#include "game/MainCameraBehaviour.h"
#include "game/QELDominoBehaviour.h"
#include "game/QELUIDominos.h"
#include "state/LmMenuMainState.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <functional>
#include <vector>

namespace qel {

namespace shared_statics {

// Puts back the value the static has now.
template <class T>
std::function<void()> Keep(T& value) {
    return [&value, first = value] { value = first; };
}

// For statics defined in another file, whose construction may come after this list's: they
// start empty.
template <class T>
std::function<void()> KeepEmpty(T& value) {
    return [&value] { value = T{}; };
}

inline const std::vector<std::function<void()>> kFirstValues = {
    Keep(Ln_GlMbr::language), Keep(Ln_GlMbr::BoardSize), Keep(Ln_GlMbr::BoardSizeX), Keep(Ln_GlMbr::OrienDomino),
    Keep(Ln_GlMbr::isUseAI), Keep(Ln_GlMbr::isUseNet), Keep(Ln_GlMbr::isUseMatch), Keep(Ln_GlMbr::isNetHost),
    Keep(Ln_GlMbr::isNetClient), Keep(Ln_GlMbr::isNetGameStart), Keep(Ln_GlMbr::isNetHelperReset),
    Keep(Ln_GlMbr::isAI_X), Keep(Ln_GlMbr::isAI_XPrev), Keep(Ln_GlMbr::isAuto_X_O),
    KeepEmpty(Ln_GlMbr::Glb_NetManager), KeepEmpty(Ln_GlMbr::LocalNetPlaerHelper),
    KeepEmpty(Ln_GlMbr::OpponentNetPlaerHelper), Keep(Ln_GlMbr::LnGm), Keep(Ln_GlMbr::LnNet),
    Keep(Ln_GlMbr::matchTime), Keep(Ln_GlMbr::isUsematchTime), Keep(Ln_GlMbr::numMatch), Keep(Ln_GlMbr::HostAdress),
    Keep(Ln_GlMbr::curMatchName), Keep(Ln_GlMbr::curMatchState), Keep(Ln_GlMbr::adBnUnitId),
    Keep(Ln_GlMbr::adFlUnitId), Keep(Ln_GlMbr::LangNum),

    Keep(Ln_Ai::BgrFileStr), Keep(Ln_Ai::CurTema), Keep(Ln_Ai::UnitType), Keep(Ln_Ai::AudioVol),
    Keep(Ln_Ai::firstclick), Keep(Ln_Ai::isGameOver), Keep(Ln_Ai::isGameOverTime), Keep(Ln_Ai::isWinX),
    Keep(Ln_Ai::isWin0), Keep(Ln_Ai::curCells), Keep(Ln_Ai::curAI),

    Keep(LnGameMainState::isLoadApp), Keep(LnGameMainState::isNewGame), Keep(LnGameMainState::isAudioPlay),
    Keep(LnGameMainState::curScale), Keep(LnGameMainState::isAIStep), Keep(LnGameMainState::curImgDominoX),
    Keep(LnGameMainState::curImgDomino0), Keep(LnGameMainState::isGameBreak), Keep(LnGameMainState::breakTime),

    Keep(LmMenuMainState::PrevScene),

    Keep(Ln_msg::isShowMsg), Keep(Ln_msg::ErrorAnswer), Keep(Ln_msg::ErrorDoAnsYes),

    Keep(QELUIDominos::LastNum), Keep(QELUIDominos::Units), Keep(QELUIDominos::curScaleDomino),
    Keep(QELUIDominos::LnGm), Keep(QELUIDominos::isNextDominoX), Keep(QELUIDominos::SelDomino),
    Keep(QELDominoBehaviour::StartZ),
    Keep(MainCameraBehaviour::isDragOrZoom),
};

}  // namespace shared_statics

// Every shared static back to its first value, as in a program that has just started.
inline void ResetSharedStatics() {
    for (const auto& restore : shared_statics::kFirstValues) restore();
    Ln_msg::reset();   // the box's own statics are private to it
}

}  // namespace qel
