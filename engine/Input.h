#pragma once
// Touches. Real multi-touch comes from SDL's finger events; the mouse acts as one
// finger (never counted twice for one press). Positions are screen pixels, origin top-left.
#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    long long fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

namespace Input {
int touchCount();
Touch GetTouch(int index);
Vec2 mousePosition();
float mouseScrollDelta();   // wheel steps this frame, positive away from the user
}  // namespace Input

}  // namespace engine
