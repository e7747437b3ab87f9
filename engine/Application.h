#pragma once
// The application: window (or headless offscreen surface), the frame loop and the
// life cycle. One Application exists at a time; the object services of GameObject.h,
// SceneManager, Input, Screen, GUI and audio act on it.
#include "engine/Math.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

struct AppOptions {
    std::string title = "QEL";
    int width = 540, height = 960;   // window or offscreen size in pixels
    bool headless = false;           // offscreen software rendering, dummy audio, no window
    float fixedDeltaTime = 0;        // > 0: every frame lasts exactly this long (tests, scripts)
    std::filesystem::path iconPng;   // window icon, optional
};

class Application {
public:
    explicit Application(AppOptions options);   // throws std::runtime_error when the display or renderer cannot start
    ~Application();                             // destroys every object (OnDestroy runs) and saves the preferences
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();

    // Runs until Quit or the window closes. Idle frames are not redrawn, and the loop
    // sleeps until the next event or due timer.
    void Run();
    // One frame of the loop (events, input, start, update, destroys, scene load, draw).
    void RunFrame();
    bool quitRequested() const;
    void RequestRedraw();            // something changed outside the loop's knowledge

    void Resize(int width, int height);
    bool SavePng(const std::filesystem::path& file) const;   // the last drawn frame
    const AppOptions& options() const;

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
