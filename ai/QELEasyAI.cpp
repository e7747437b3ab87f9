#include "ai/QELEasyAI.h"

#include <vector>

namespace qel {

QELAI::DominoPtr QELEasyAI::GetLastMove(const DominoPtr& domino) {
    SetNumMove(domino);
    if (std::bernoulli_distribution(SlipChance)(Random())) {
        if (DominoPtr slip = Slip()) return slip;
    }
    return SelectBestCell(CurType());
}

QELAI::DominoPtr QELEasyAI::Slip() {
    // The usual choice with the other side's lines unseen: cells rated by the own line
    // alone, so a block is missed unless it also builds. Cells the usual rating dismisses
    // early keep LengMy at -1 and come last.
    const Dominoes dominoes = BestDominoes(
        [this](QELPoint& p, QelDominoType t) {
            EstimateForStageOne(p, t);
            return p.LengMy;
        },
        CurType());
    if (dominoes.empty()) return nullptr;
    const std::size_t pick = std::uniform_int_distribution<std::size_t>(0, dominoes.size() - 1)(Random());
    return std::make_shared<QELDomino>(dominoes[pick]);
}

}  // namespace qel
