#pragma once
// The touch state behind engine::Input. Platform events and the test driver queue finger
// changes; each frame applies them with at most one phase change per finger, so a press
// and a release that arrive together are still seen as Began, then Ended.
#include "engine/Input.h"

#include <vector>

namespace engine::input {

inline constexpr long long kMouseFinger = -1;

enum class EventKind { Down, Move, Up, Cancel };

struct FingerEvent {
    EventKind kind;
    long long finger;
    Vec2 position;
};

struct TouchRecord {
    Touch touch;
    Vec2 start;              // where the finger went down
};

void Queue(FingerEvent event);
void SetMousePosition(Vec2 position);
void AddWheel(float steps);
bool HasQueued();
void BeginFrame();                          // drops ended touches, applies queued events
const std::vector<TouchRecord>& records();
void Clear();

}  // namespace engine::input
