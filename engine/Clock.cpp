/*
 * Supplies frame durations and running time from one replaceable clock. BeginFrame moves the
 * shared frame state on, by a constant step in fixed mode or else by the measured gap, and the
 * Time functions read it. Restart chooses the mode; SetClock makes the zero point be taken again
 * at the next use.
 */
#include "engine/Clock.h"

#include "engine/internal/Timing.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

namespace {
class SystemClock : public Clock {
public:
    double NowSeconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    void SleepMilliseconds(int ms) override {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

SystemClock systemClock;
Clock* currentClock = &systemClock;

struct FrameTime {
    bool started = false;
    double start = 0;          // clock reading at time 0
    float fixedDelta = 0;
    double fixedNow = 0;       // engine time in fixed mode
    double lastFrame = 0;      // clock reading at the last frame start
    float delta = 1.f / 60;
} frameTime;

// Longer gaps (a debugger stop, a blocking sleep) count as one slow frame.
constexpr float kMaxDeltaTime = 0.25f;

void EnsureStarted() {
    if (frameTime.started) return;
    frameTime.started = true;
    // Both start from one reading, so the first measured frame does not include time before the
    // start.
    frameTime.start = frameTime.lastFrame = currentClock->NowSeconds();
}
}  // namespace

Clock& CurrentClock() { return *currentClock; }

void SetClock(Clock* clock) {
    currentClock = clock ? clock : &systemClock;
    // Readings of two clocks have unrelated origins, so the old start cannot be kept.
    frameTime.started = false;
}

namespace timing {
void Restart(float fixedDeltaTime) {
    // Clears the accumulated fixed time too, so time() starts again from 0.
    frameTime = FrameTime{};
    frameTime.fixedDelta = fixedDeltaTime;
    if (fixedDeltaTime > 0) frameTime.delta = fixedDeltaTime;
    EnsureStarted();
}

void BeginFrame() {
    EnsureStarted();
    if (frameTime.fixedDelta > 0) {
        // In fixed mode time moves only here: it stands still within a frame, and the clock is not
        // read.
        frameTime.fixedNow += frameTime.fixedDelta;
        frameTime.delta = frameTime.fixedDelta;
        return;
    }
    double now = currentClock->NowSeconds();
    // A 3-second gap yields a delta of 0.25, and a clock that runs backwards yields 0. Outside
    // fixed mode time() is not clamped and still counts the full gap.
    frameTime.delta = std::clamp(static_cast<float>(now - frameTime.lastFrame), 0.f, kMaxDeltaTime);
    frameTime.lastFrame = now;
}
}  // namespace timing

namespace Time {
float deltaTime() { return frameTime.delta; }

double time() {
    EnsureStarted();
    if (frameTime.fixedDelta > 0) return frameTime.fixedNow;
    return currentClock->NowSeconds() - frameTime.start;
}
}  // namespace Time

void Sleep(int milliseconds) { currentClock->SleepMilliseconds(milliseconds); }

}  // namespace engine
