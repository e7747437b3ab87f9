#pragma once
// The beginner's opponent: the usual computer opponent, except that now and then (a
// fixed chance per move, drawn from the shared seeded generator) it slips: it chooses as
// usual but blind to the other side's lines, so it misses a block it should make.
#include "ai/QELAI.h"

namespace qel {

class QELEasyAI : public QELAI {
public:
    static constexpr double SlipChance = 0.3;

    QELEasyAI(bool isX, std::shared_ptr<QELCells> cells) : QELAI(isX, std::move(cells)) {}

    DominoPtr GetLastMove(const DominoPtr& domino) override;

private:
    // The usual three stages with the first one rating the own line alone; nullptr when
    // no domino fits.
    DominoPtr Slip();
};

}  // namespace qel
