#pragma once
// What the two-player menus and the play screen ask of the match connection layer,
// which lives above them: the layer implements this and registers itself, the lower
// layers call it. Absent (nullptr) when the program has no connection layer; every
// caller then behaves as if the action did nothing.
#include <memory>

namespace qel {

class QELDomino;

class MatchConnection {
public:
    virtual ~MatchConnection() = default;

    // The menu's buttons: Create game / its Disconnect, Join / its Disconnect.
    virtual void OnHostButton() = 0;
    virtual void OnJoinButton() = 0;
    virtual void Disconnect() = 0;

    // The play screen: it opened in two-player mode, the local player confirmed a
    // domino, asked for the next game, or broke the game off (a loss).
    virtual void OnBoard() = 0;
    virtual void SendMove(const QELDomino& domino) = 0;
    virtual void AskNewGame() = 0;
    virtual void Resign() = 0;

    static inline MatchConnection* current = nullptr;
};

}  // namespace qel
