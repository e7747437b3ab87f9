#pragma once
// Fills the play screen's board for pictures and benchmarks: dominoes scattered around
// the middle, laid as the other side's moves, never one that would end the game.
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "rules/QELLine.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace qel::testing {

inline bool WouldWin(const std::shared_ptr<QELDomino>& d) {
    auto& board = *Ln_Ai::curCells;
    board.AddDomino(d);
    std::shared_ptr<QELLine> line;
    bool winX = false, win0 = false;
    const bool aiXPrev = Ln_GlMbr::isAI_XPrev;
    const bool win = board.CheckForWin(*d, line, winX, win0);
    Ln_GlMbr::isAI_XPrev = aiXPrev;
    board.RemoveDomino(d);
    return win;
}

// Lays dominoes until count lie on the board (or no more fit within the tries), leaving
// alone the cells for which keepFree answers true.
inline void FillBoard(int count, unsigned seed, float spread, const std::function<bool(int, int)>& keepFree = {}) {
    std::mt19937 random(seed);
    const int N = Ln_GlMbr::BoardSizeX;
    std::normal_distribution<float> around(static_cast<float>(N) / 2, spread);
    std::uniform_int_distribution<int> orientation(1, 4);
    for (int tries = 0; QELUIDominos::LastNum < count && tries < 200000; ++tries) {
        const int r = static_cast<int>(std::lround(around(random))), c = static_cast<int>(std::lround(around(random)));
        if (r < 0 || c < 0 || r >= N || c >= N) continue;
        auto d = std::make_shared<QELDomino>(0, QelDominoType::None);
        d->SetDominoByiCell(r * N + c, orientation(random));
        if (keepFree && (keepFree(d->RowX, d->ColX) || keepFree(d->Row0, d->Col0))) continue;
        if (!Ln_Ai::curCells->IsSetDomino(d) || WouldWin(d)) continue;
        Ln_GlMbr::LnGm->SetNewDomino(d);
    }
}

}  // namespace qel::testing
