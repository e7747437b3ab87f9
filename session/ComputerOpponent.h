#pragma once
// The computer as a session's opponent: a QELAI of the chosen strength on the session's
// own board, asked through a ComputerTurn so the strong one thinks on a worker thread or
// in slices, frame by frame.
#include "session/ComputerTurn.h"
#include "session/GameSession.h"

#include <memory>

namespace qel {

class QELAI;

class ComputerOpponent : public Opponent {
public:
    // turn says how the strong one thinks (the platform's way unless a test says otherwise).
    explicit ComputerOpponent(std::shared_ptr<QELAI> ai, ComputerTurn turn = ComputerTurn())
        : ai_(std::move(ai)), turn_(std::move(turn)) {}

    std::optional<DominoPtr> Answer(const GameSession& session) override;
    void Forget() override { turn_.Abandon(); }
    bool IsThinking() const override { return turn_.IsThinking(); }
    const std::shared_ptr<QELAI>& Ai() const { return ai_; }

private:
    std::shared_ptr<QELAI> ai_;
    ComputerTurn turn_;
};

}  // namespace qel
