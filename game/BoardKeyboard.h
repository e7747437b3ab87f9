#pragma once
// Playing the board with the keyboard alone: the arrows move a cursor over the cells (the
// view follows when zoomed), 1-4 choose the orientation and R turns through them, Enter or
// Space shows the domino at the cursor and a second Enter lays it (OK), Backspace takes it
// back (Cancel); + and - zoom, 0 gives the normal view. Every key presses the same button
// or cell a finger would, so the rules of the play screen apply unchanged.
#include "engine/GameObject.h"

#include <cstdint>

namespace qel {

class LnGameMain;

class BoardKeyboard : public engine::ComponentOf<BoardKeyboard, engine::Behaviour> {
public:
    void Start() override;
    void Update() override;

    std::int32_t cursorCell() const { return cursor_; }
    bool cursorShown() const;

private:
    LnGameMain* game() const;
    void MoveCursor(int dRow, int dCol);
    void Orient(int orientation);
    void Enter();
    bool ShowCandidate();
    void Zoom(float factor);
    void PlaceCursor();
    void FollowCursor();
    bool CandidateShown() const;

    std::int32_t cursor_ = -1;
    std::int32_t candidate_ = -1;   // the cell the shown candidate was asked for
    int pendingOrientation_ = 0;    // chosen once the orientation buttons show again
    bool pendingShow_ = false;
    engine::ObjectRef cursorObject_;
};

}  // namespace qel
