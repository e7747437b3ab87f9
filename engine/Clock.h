#pragma once
// Time goes through one replaceable clock, so tests of pauses and timers never wait.

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;            // monotonic
    virtual void SleepMilliseconds(int ms) = 0; // blocks the calling thread
};

Clock& CurrentClock();
// Replaces the clock (nullptr restores the real one). The caller keeps ownership.
void SetClock(Clock* clock);

// A clock for tests: time moves only when told, and Sleep advances it instead of waiting.
class ManualClock : public Clock {
public:
    double NowSeconds() override { return now_; }
    void SleepMilliseconds(int ms) override { now_ += ms / 1000.0; slept_ms_ += ms; }
    void Advance(double seconds) { now_ += seconds; }
    long long TotalSleptMilliseconds() const { return slept_ms_; }
private:
    double now_ = 0;
    long long slept_ms_ = 0;
};

namespace Time {
// Duration of the current frame in seconds (fixed in headless and test runs).
float deltaTime();
// Seconds since the application started, by the current clock.
double time();
}  // namespace Time

// Blocks the main thread through the current clock.
void Sleep(int milliseconds);

}  // namespace engine
