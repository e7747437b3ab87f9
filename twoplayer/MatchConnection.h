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

    // The play screen: it opened in two-player mode (so the board shows), the local
    // player confirmed a domino, asked for the next game, or broke the game off (a loss).
    virtual void OnBoard() = 0;
    virtual void SendMove(const QELDomino& domino) = 0;
    virtual void AskNewGame() = 0;
    virtual void Resign() = 0;

    // What the player sees, told by the screens themselves: a match lives in its
    // two-player menu and on the board; any other screen means the player left it.
    enum class Screen { Other, LanMenu, OnlineMenu, Board };
    virtual void Showing(Screen screen) = 0;

    static inline MatchConnection* current = nullptr;
};

}  // namespace qel
