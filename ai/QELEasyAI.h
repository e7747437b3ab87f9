#pragma once
// The beginner's opponent: the usual computer opponent, except that now and then (a
// fixed chance per move, drawn from the shared seeded generator) it slips and lays a
// domino on a random cell near the stones, whatever that misses.
#include "ai/QELAI.h"

namespace qel {

class QELEasyAI : public QELAI {
public:
    static constexpr double SlipChance = 0.15;

    QELEasyAI(bool isX, std::shared_ptr<QELCells> cells) : QELAI(isX, std::move(cells)) {}

    DominoPtr GetLastMove(const DominoPtr& domino) override;

private:
    // A domino with the own half on a random free cell within two of a stone (the middle
    // on an empty board) and the other half on a random free neighbour; nullptr if none.
    DominoPtr Slip();
};

}  // namespace qel
