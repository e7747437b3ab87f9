#pragma once
// The application: window (or headless offscreen surface), the frame loop and the
// life cycle. One Application exists at a time; the object services of GameObject.h,
// SceneManager, Input, Screen, GUI and audio act on it.
#include "engine/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

// No display to open a window on (start with --headless instead).
struct DisplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    std::string title = "QEL";
    int width = 540, height = 960;   // window or offscreen size in pixels
    bool headless = false;           // offscreen software rendering, dummy audio, no window
    float fixedDeltaTime = 0;        // > 0: every frame lasts exactly this long (tests, scripts)
    std::filesystem::path iconPng;   // window icon, optional
    // A window only: its top-left corner (used when still on a screen; else centred), full
    // screen, the size multiplied by the desktop's scale, the size shrunk to fit the
    // screen, and the smallest size the player may make it (also scaled).
    struct Point {
        int x = 0, y = 0;
    };
    std::optional<Point> position;
    bool fullscreen = false;
    bool scaleToDesktop = false;
    bool fitToScreen = false;
    bool startHidden = false;   // shown by Show() once it has its place
    int minWidth = 1, minHeight = 1;
};

// A window's place to remember: its size and corner when not full screen, and whether it
// is full screen now.
struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
};

class Application {
public:
    // Throws DisplayError when there is no display, std::runtime_error when the renderer
    // or the font (DejaVu Sans) cannot be set up.
    explicit Application(AppOptions options);
    ~Application();                             // destroys every object (OnDestroy runs) and saves the preferences
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();

    // Runs until Quit, the window closes or SIGTERM/SIGINT arrives, at up to 60 frames a
    // second. Every frame runs the behaviours (Update, OnGUI); the picture is drawn again
    // only when something it shows changed. The loop notices that by itself: every frame it
    // hashes what it would draw (objects' transforms, materials, textures and their
    // `version`, UI controls and their texts and states, GUI calls), so moving, hiding,
    // retexturing an object or changing a text needs no call. Between frames it sleeps in
    // SDL_WaitEventTimeout, so an idle window costs almost nothing.
    // While minimised or hidden it pauses: OnApplicationPause(true), no frames; restoring
    // it calls OnApplicationPause(false).
    void Run();
    // One frame of the loop, in this order: events, input, pointer clicks (to the colliders
    // and controls under them), Start of new behaviours, Update, due destroys, a pending
    // scene load, OnGUI, draw. Clicks come before Update: a click handler sees what the
    // behaviours' Update of the previous frame left (the game's cells rely on it).
    void RunFrame();
    bool quitRequested() const;
    // Something changed that the loop cannot see: the pixels of a Texture changed without
    // bumping its `version`, or any other state read while drawing. Call it in the frame of
    // the change (calling it every frame of an animation is fine and cheap).
    void RequestRedraw();
    std::uint64_t framesDrawn() const;   // pictures drawn so far (idle frames are not drawn)

    void Resize(int width, int height);
    // Full screen on the window's display (a headless run only records the wish).
    void SetFullscreen(bool on);
    bool fullscreen() const;
    WindowPlacement placement() const;
    // Puts the window where a remembered placement says (as far as it still fits on a
    // screen) and shows it.
    void Restore(const WindowPlacement& place);
    void Show();
    bool SavePng(const std::filesystem::path& file) const;   // the last drawn frame
    const AppOptions& options() const;

    struct Impl;
private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
