#pragma once
// Every shared static, and the one function that puts them all back to the values they start
// the program with (see state/SharedDataStatics.h for how the first values are kept). Each
// static's first value is written once, where it is declared; these lists only name the
// statics. A new shared static gets one line here, or in state/SharedDataStatics.h when it is
// plain data of Ln_GlMbr.
#include "game/MainCameraBehaviour.h"
#include "game/QELDominoBehaviour.h"
#include "game/QELUIDominos.h"
#include "state/LmMenuMainState.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/SharedDataStatics.h"
#include "state/StoreMessages.h"
#include "twoplayer/OnlineLobby.h"

#include <functional>
#include <vector>

namespace qel {

namespace shared_statics {

inline const std::vector<std::function<void()>> kFirstValues = {
    KeepEmpty(Ln_GlMbr::Glb_NetManager), KeepEmpty(Ln_GlMbr::LocalNetPlaerHelper),
    KeepEmpty(Ln_GlMbr::OpponentNetPlaerHelper),

    Keep(Ln_Ai::BgrFileStr), Keep(Ln_Ai::CurTema), Keep(Ln_Ai::UnitType), Keep(Ln_Ai::AudioVol),
    Keep(Ln_Ai::firstclick), Keep(Ln_Ai::isGameOver), Keep(Ln_Ai::isGameOverTime), Keep(Ln_Ai::isWinX),
    Keep(Ln_Ai::isWin0), Keep(Ln_Ai::isGameDrawn), Keep(Ln_Ai::curSession), Keep(Ln_Ai::curCells), Keep(Ln_Ai::curAI),

    Keep(LnGameMainState::isLoadApp), Keep(LnGameMainState::isNewGame), Keep(LnGameMainState::isAudioPlay),
    Keep(LnGameMainState::curScale), Keep(LnGameMainState::isAIStep), Keep(LnGameMainState::curImgDominoX),
    Keep(LnGameMainState::curImgDomino0), Keep(LnGameMainState::isGameBreak), Keep(LnGameMainState::breakTime),

    Keep(LmMenuMainState::PrevScene),

    Keep(Ln_msg::isShowMsg), Keep(Ln_msg::ErrorAnswer), Keep(Ln_msg::ErrorDoAnsYes),

    Keep(StoreMessages::isSaveFailureTold),

    Keep(QELUIDominos::LastNum), Keep(QELUIDominos::Units), Keep(QELUIDominos::curScaleDomino),
    Keep(QELUIDominos::LnGm), Keep(QELUIDominos::isNextDominoX), Keep(QELUIDominos::SelDomino),
    Keep(QELDominoBehaviour::StartZ),
    Keep(MainCameraBehaviour::isDragOrZoom),

    Keep(OnlineLobby::serverRefusal),
};

}  // namespace shared_statics

// Every shared static back to its first value, as in a program that has just started.
inline void ResetSharedStatics() {
    ResetSharedDataStatics();
    for (const auto& restore : shared_statics::kFirstValues) restore();
    Ln_msg::reset();   // the box's own statics are private to it
}

}  // namespace qel
