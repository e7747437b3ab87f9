#pragma once
// The immediate-mode GUI's per-frame state: the presses it may answer, the rectangles
// its last pass drew (they take presses first in the next frame) and what to draw.
#include "engine/GUI.h"
#include "engine/internal/Hasher.h"

#include <string>
#include <vector>

namespace engine {
class Graphics;
}

namespace engine::gui {

struct Click {
    Vec2 start, end;
};

void BeginInput();                 // forgets last frame's clicks
void AddClick(Click click);        // a press and release completed this frame
void SetHeld(std::vector<Click> held);  // fingers down now: where they started and are
bool Blocks(Vec2 screen);          // inside a rectangle of the last completed pass
bool Showing();                    // the last completed pass drew something (a dialog is up)
bool KeysShutOut();                // a modal window owns the keys and the caller is not inside it
void BeginPass();
void EndPass();
void Draw(Graphics& graphics);
void Hash(Hasher& hash);
void Reset();

}  // namespace engine::gui
