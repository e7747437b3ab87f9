#pragma once
// Puts the shared statics these tests touch back to their first values of a run, so
// every test starts like a fresh program.
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

namespace qel::test {

inline void ResetSharedStatics() {
    Ln_GlMbr::language = -1;
    Ln_GlMbr::BoardSize = 625;
    Ln_GlMbr::BoardSizeX = 25;
    Ln_GlMbr::isUseAI = true;
    Ln_GlMbr::isUseNet = false;
    Ln_GlMbr::isAI_X = true;
    Ln_GlMbr::isAuto_X_O = true;
    Ln_GlMbr::matchTime = 2700;
    Ln_GlMbr::isUsematchTime = true;
    Ln_GlMbr::HostAdress = Ln_GlMbr::LoopbackHostName;
    Ln_Ai::BgrFileStr.clear();
    Ln_Ai::CurTema = 1;
    Ln_Ai::UnitType = 1;
    Ln_Ai::AudioVol = 0.5f;
    LnGameMainState::isLoadApp = true;
    LnGameMainState::isAudioPlay = true;
    LnGameMainState::isGameBreak = false;
    LnGameMainState::breakTime = 0;
    Ln_msg::reset();
    Ln_msg::isShowMsg = false;
}

}  // namespace qel::test
