#pragma once
// Drives a headless Application for tests and scripts: load scenes, run frames with a
// fixed frame time, tap, drag and pinch at screen points, press controls by object name,
// read controls' state and save frames as PNG.
#include "engine/Application.h"
#include "engine/GameObject.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TestDriver {
public:
    explicit TestDriver(int width = 1080, int height = 1920, float frameSeconds = 1.f / 60);
    explicit TestDriver(AppOptions options);   // any options (a window, too); frames last options.fixedDeltaTime
    ~TestDriver();
    Application& app();

    void LoadScene(std::string_view name, int settleFrames = 2);
    void RunFrames(int count);
    // A press and release at a screen point, one frame apart.
    void Tap(Vec2 screen);
    // One finger from a to b over the given number of frames, then released.
    void Drag(Vec2 a, Vec2 b, int frames);
    // Two fingers moving from (a0, a1) to (b0, b1) over the given frames, then released.
    void Pinch(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, int frames);
    // Finger control for multi-frame gestures written by hand.
    void TouchDown(int finger, Vec2 screen);
    void TouchMove(int finger, Vec2 screen);
    void TouchUp(int finger, Vec2 screen);
    void Wheel(Vec2 screen, float steps);
    // One key press as SDL names keys, modifiers joined by "+" ("Escape", "ctrl+z",
    // "shift+Tab"), then one frame. False, pressing nothing, when the name is no key.
    bool Key(std::string_view chord);
    // Types into the focused input field; "\b" erases one character, "\n" ends the input.
    void Type(std::string_view utf8);

    // Taps the centre of a UI control or of a scene object's collider, found by name.
    // False when there is no such visible object.
    bool Press(std::string_view objectName);
    GameObject* Find(std::string_view objectName) const;

    // "active", "interactable", "text", "sprite" of a named object; nullopt when absent.
    std::optional<std::string> Property(std::string_view objectName, std::string_view property) const;

    bool SaveFrame(const std::filesystem::path& png);
    std::string SceneName() const;
private:
    std::unique_ptr<Application> app_;
};

// The same readings for a program that runs its own frames (a page's test hooks):
// the screen point a tap on the named control or object goes to (nullopt when it is
// absent, hidden or off the screen), and a property as TestDriver::Property reads it.
std::optional<Vec2> TapPoint(std::string_view objectName);
std::optional<std::string> ObjectProperty(std::string_view objectName, std::string_view property);

}  // namespace engine
