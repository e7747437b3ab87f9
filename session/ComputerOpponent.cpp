/*
 * Passes the session's newest domino to the turn's poll; with no AI it answers at once with a null
 * domino, so the caller doesn't take it for thinking.
 */
#include "session/ComputerOpponent.h"

#include "ai/QELAI.h"

namespace qel {

std::optional<Opponent::DominoPtr> ComputerOpponent::Answer(const GameSession& session) {
    if (!ai_) return DominoPtr{};
    return turn_.Poll(*ai_, session.LastDomino());
}

}  // namespace qel
