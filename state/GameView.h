#pragma once
// What the game operations of Ln_Ai ask of the screen that shows the game: the play
// screen implements it, and draws the session each time it is told to.
namespace qel {

class GameView {
public:
    // A new game: the end-of-game line goes and the piece registry is emptied.
    virtual void ShowNewGame() = 0;
    // The session changed: the pieces, the last-move marker and the side to move follow it.
    virtual void ShowSession() = 0;

protected:
    ~GameView() = default;
};

}  // namespace qel
