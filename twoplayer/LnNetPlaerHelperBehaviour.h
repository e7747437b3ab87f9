#pragma once
// One player's object in a two-player match: its settings (side, alternation, board
// size, time limit), its match clock, the remaining-time bar and the count of games won.
// A match connection layer creates two of them and registers them in
// Ln_GlMbr::LocalNetPlaerHelper / OpponentNetPlaerHelper; they survive scene loads.
#include "engine/GameObject.h"

#include <cstdint>

namespace engine {
class Text;
class RectTransform;
}

namespace qel {

class LnNetPlaerHelperBehaviour : public engine::ComponentOf<LnNetPlaerHelperBehaviour, engine::Behaviour> {
public:
    engine::Text* TxtTime = nullptr;
    engine::Text* TxtNumVic = nullptr;
    float PlaerMatchTime = 0;
    engine::RectTransform* TimeBar = nullptr;
    engine::RectTransform* BarVictory = nullptr;
    bool isAI_X = true;
    bool isAuto_X_O = true;
    std::int32_t BoardSize = 625;
    std::int32_t matchTime = 300;
    bool isOnBoard = false;
    std::int32_t numVictory = 0;

    void Awake() override;      // the duplicate check
    void Start() override;      // the linking step
    void Update() override;     // the clock step
    void OnDestroy() override;  // saves the options

    // Shows PlaerMatchTime now, also after the end of a game: a match's host may tell the
    // final clocks after the clock has stopped (a game that ended while this player was
    // away). It never ends a game on time itself.
    void ShowClock();

    // The helpers registered in Ln_GlMbr, or nullptr when none is (or it was destroyed).
    static LnNetPlaerHelperBehaviour* Local();
    static LnNetPlaerHelperBehaviour* Opponent();

private:
    void TakeMatchSettingsFromOpponent(LnNetPlaerHelperBehaviour& local);
    void EndGameOnTime();
    void UpdateTimeBar(float remaining);

    float wightBar = 0;
    // Set when the duplicate check removed this copy: it is gone at the end of the frame
    // and must not link itself into the match or run a clock before then.
    bool isDuplicate_ = false;
};

}  // namespace qel
