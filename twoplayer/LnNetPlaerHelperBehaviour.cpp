#include "twoplayer/LnNetPlaerHelperBehaviour.h"

#include "engine/UI.h"
#include "twoplayer/MatchClock.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"

#include <fmt/format.h>

#include <algorithm>

namespace qel {

namespace {

LnNetPlaerHelperBehaviour* HelperOf(const engine::ObjectRef& registered) {
    auto* object = registered.get();
    return object ? object->GetComponent<LnNetPlaerHelperBehaviour>() : nullptr;
}

}  // namespace

LnNetPlaerHelperBehaviour* LnNetPlaerHelperBehaviour::Local() {
    return HelperOf(Ln_GlMbr::LocalNetPlaerHelper);
}

LnNetPlaerHelperBehaviour* LnNetPlaerHelperBehaviour::Opponent() {
    return HelperOf(Ln_GlMbr::OpponentNetPlaerHelper);
}

void LnNetPlaerHelperBehaviour::Awake() {
    // A scene that brings its own copy must not add a third clock to a running match.
    auto* self = &gameObject();
    if (Ln_GlMbr::LocalNetPlaerHelper && Ln_GlMbr::OpponentNetPlaerHelper &&
        !(Ln_GlMbr::LocalNetPlaerHelper == self) && !(Ln_GlMbr::OpponentNetPlaerHelper == self)) {
        isDuplicate_ = true;
        engine::Destroy(*self);
    }
}

void LnNetPlaerHelperBehaviour::Start() {
    if (isDuplicate_) return;
    PlaerMatchTime = 0;
    auto* local = Local();
    // Without a registered local helper there are no local settings to link with; the
    // clock still starts from zero and measures its bar.
    if (local && local != this) TakeMatchSettingsFromOpponent(*local);
    if (TimeBar) wightBar = TimeBar->size.x;
}

void LnNetPlaerHelperBehaviour::TakeMatchSettingsFromOpponent(LnNetPlaerHelperBehaviour& local) {
    Ln_GlMbr::OpponentNetPlaerHelper = gameObject().ref();
    engine::DontDestroyOnLoad(gameObject());

    local.isAI_X = !isAI_X;
    Ln_GlMbr::isAI_X = local.isAI_X;

    Ln_GlMbr::isAuto_X_O = isAuto_X_O;
    local.isAuto_X_O = Ln_GlMbr::isAuto_X_O;

    Ln_GlMbr::BoardSize = BoardSize;

    Ln_GlMbr::matchTime = matchTime;
    matchTime = Ln_GlMbr::matchTime;
    isAuto_X_O = Ln_GlMbr::isAuto_X_O;
    Ln_GlMbr::isUsematchTime = matchTime != 0;

    BoardSize = Ln_GlMbr::BoardSize;
    Ln_GlMbr::BoardSizeX = BoardSize == 625 ? 25 : 15;

    LnGameMainState::isAIStep = Ln_GlMbr::isAI_X;
    Ln_GlMbr::isNetHelperReset = true;
}

void LnNetPlaerHelperBehaviour::Update() {
    if (isDuplicate_) return;
    if (TxtNumVic) TxtNumVic->text = fmt::format("{:02}", numVictory);
    if (Ln_Ai::isGameOver) return;   // the clock and the bar keep their last values
    if (Ln_GlMbr::isUsematchTime && Ln_GlMbr::matchTime - static_cast<double>(PlaerMatchTime) <= 0) EndGameOnTime();
    ShowClock();
}

void LnNetPlaerHelperBehaviour::ShowClock() {
    const auto elapsed = SplitClock(PlaerMatchTime);
    if (!Ln_GlMbr::isUsematchTime) {
        if (TxtTime) TxtTime->text = ElapsedClockText(elapsed);
        return;
    }
    const double remaining = std::max(0.0, Ln_GlMbr::matchTime - static_cast<double>(PlaerMatchTime));
    UpdateTimeBar(static_cast<float>(remaining));
    if (TxtTime) TxtTime->text = MatchClockText(elapsed, SplitClock(remaining));
}

void LnNetPlaerHelperBehaviour::EndGameOnTime() {
    Ln_msg::msgBox(Ln_GlMbr::Txt(Ln_GlMbr::LGS_INF_GAMEOVERTIME));
    // This player ran out: the other side wins.
    Ln_Ai::isWinX = isAI_X;
    Ln_Ai::isWin0 = !isAI_X;
    Ln_Ai::isGameOver = true;
    Ln_Ai::isGameOverTime = true;
}

void LnNetPlaerHelperBehaviour::UpdateTimeBar(float remaining) {
    if (!TimeBar) return;
    // A limit of 0 seconds has no full length to measure against: the bar is simply empty.
    const float width = Ln_GlMbr::matchTime > 0 ? remaining * (wightBar / static_cast<float>(Ln_GlMbr::matchTime)) : 0.f;
    TimeBar->size = {width, TimeBar->size.y};
    // The pivot is at the centre: moving by half the lost width keeps the right end fixed.
    TimeBar->localPosition = {(wightBar - width) * 0.5f, TimeBar->localPosition.y};
}

void LnNetPlaerHelperBehaviour::OnDestroy() {
    Ln_Ai::SaveOption();
}

}  // namespace qel
