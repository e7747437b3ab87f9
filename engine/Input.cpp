#include "engine/Input.h"

#include "engine/GUI.h"

#include "engine/internal/InputState.h"
#include "engine/internal/Screen.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {
struct State {
    std::vector<input::TouchRecord> touches;
    std::deque<input::FingerEvent> queue;
    Vec2 mouse;
    float wheelPending = 0, wheel = 0;
};
State& state() {
    static State s;
    return s;
}

input::TouchRecord* FindTouch(long long finger) {
    for (auto& r : state().touches)
        if (r.touch.fingerId == finger) return &r;
    return nullptr;
}

// Applies one event; false when the finger already changed phase this frame and the
// event has to wait for the next one.
bool Apply(const input::FingerEvent& e, std::vector<long long>& changed) {
    bool busy = std::find(changed.begin(), changed.end(), e.finger) != changed.end();
    input::TouchRecord* r = FindTouch(e.finger);
    switch (e.kind) {
    case input::EventKind::Down:
        if (busy) return false;
        if (r) {   // a lost release: start over
            r->touch = {e.finger, e.position, TouchPhase::Began};
            r->start = e.position;
        } else {
            state().touches.push_back({{e.finger, e.position, TouchPhase::Began}, e.position});
        }
        changed.push_back(e.finger);
        return true;
    case input::EventKind::Move:
        if (!r) return true;   // motion without a press
        // The finger ended this frame, so the motion waits rather than altering the finished
        // touch.
        if (r->touch.phase == TouchPhase::Ended || r->touch.phase == TouchPhase::Canceled) return false;
        r->touch.position = e.position;
        // A move in the frame of the press updates the position but keeps Began, so readers do not
        // miss the press.
        if (r->touch.phase != TouchPhase::Began) r->touch.phase = TouchPhase::Moved;
        return true;
    case input::EventKind::Up:
    case input::EventKind::Cancel:
        if (!r) return true;
        if (busy) return false;
        r->touch.position = e.position;
        r->touch.phase = e.kind == input::EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        changed.push_back(e.finger);
        return true;
    }
    return true;
}
}  // namespace

namespace input {
void Queue(FingerEvent event) { state().queue.push_back(event); }
void SetMousePosition(Vec2 position) { state().mouse = position; }
void AddWheel(float steps) { state().wheelPending += steps; }
bool HasQueued() { return !state().queue.empty(); }

void BeginFrame() {
    State& s = state();
    // Finished touches have been visible for one frame. They go before the events are applied, so
    // the same finger can press again with a fresh record.
    std::erase_if(s.touches, [](auto& r) {
        return r.touch.phase == TouchPhase::Ended || r.touch.phase == TouchPhase::Canceled;
    });
    for (auto& r : s.touches) r.touch.phase = TouchPhase::Stationary;
    std::vector<long long> changed;
    std::deque<FingerEvent> later;
    std::vector<long long> blocked;   // fingers whose events wait, to keep their order
    for (auto& e : s.queue) {
        bool wait = std::find(blocked.begin(), blocked.end(), e.finger) != blocked.end();
        // With Down, Up, Move queued, Up has to wait; unless Move waits too, it would overtake the
        // release.
        if (wait || !Apply(e, changed)) {
            later.push_back(e);
            blocked.push_back(e.finger);
        }
    }
    s.queue = std::move(later);
    s.wheel = s.wheelPending;
    s.wheelPending = 0;
}

// This is the live list, which BeginFrame and Clear change.
const std::vector<TouchRecord>& records() { return state().touches; }

void Clear() { state() = State{}; }
}  // namespace input

namespace Input {
// Behaviours see no touch and no wheel while a modal window owns the input; the GUI
// reads the fingers through input::records() and so still answers the window's buttons.
int touchCount() { return GUI::ModalShowing() ? 0 : static_cast<int>(state().touches.size()); }
Touch GetTouch(int index) {
    if (GUI::ModalShowing()) return {};
    auto& t = state().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)].touch;
}
Vec2 mousePosition() { return state().mouse; }
float mouseScrollDelta() { return GUI::ModalShowing() ? 0 : state().wheel; }
}  // namespace Input

}  // namespace engine
