/*
 * Plays a user's input into an Application and reads back what its controls show. The gestures
 * queue touch events and then run frames, because the application takes queued input up only while
 * a frame runs; TouchDown, TouchMove and TouchUp just queue, so their caller runs the frames.
 * Objects are looked up by name: TapPoint turns a name into a screen point, which Press then taps,
 * and ObjectProperty turns a name and a property into text. Both are free functions that need no
 * TestDriver.
 */
#include "engine/TestDriver.h"

#include "engine/Camera.h"
#include "engine/Keyboard.h"
#include "engine/Renderer.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "engine/internal/InputState.h"
#include "engine/internal/Screen.h"
#include "engine/internal/UISystem.h"

#include <fmt/format.h>

namespace engine {

namespace {
AppOptions HeadlessOptions(int width, int height, float frameSeconds) {
    AppOptions o;
    o.width = width;
    o.height = height;
    o.headless = true;
    o.fixedDeltaTime = frameSeconds;
    return o;
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

// The pointer follows the finger, as it does on a real screen.
void QueueTouch(input::EventKind kind, int finger, Vec2 p) {
    input::SetMousePosition(p);
    input::Queue({kind, finger, p});
}

const char* Bool(bool b) { return b ? "true" : "false"; }

// The object's own Text comes first, then that of the first direct child that has one. This is how
// a button reads as its caption, which ui::CreateButton puts on a child object. Grandchildren are
// not searched.
const Text* TextOf(const GameObject& o) {
    if (auto* t = o.GetComponent<Text>()) return t;
    for (GameObject* child : o.children())
        if (auto* t = child->GetComponent<Text>()) return t;
    return nullptr;
}
}  // namespace

TestDriver::TestDriver(int width, int height, float frameSeconds)
    : TestDriver(HeadlessOptions(width, height, frameSeconds)) {}

TestDriver::TestDriver(AppOptions options) : app_(std::make_unique<Application>(std::move(options))) {}

TestDriver::~TestDriver() = default;

Application& TestDriver::app() { return *app_; }

// The request is only recorded here and the scene is built at the end of a frame, so at least one
// frame runs even when settleFrames is 0.
void TestDriver::LoadScene(std::string_view name, int settleFrames) {
    SceneManager::LoadScene(name);
    RunFrames(std::max(settleFrames, 1));
}

// Stops early once the application has been asked to quit, so fewer than count frames may run.
void TestDriver::RunFrames(int count) {
    for (int i = 0; i < count && !app_->quitRequested(); ++i) app_->RunFrame();
}

void TestDriver::TouchDown(int finger, Vec2 p) { QueueTouch(input::EventKind::Down, finger, p); }
void TestDriver::TouchMove(int finger, Vec2 p) { QueueTouch(input::EventKind::Move, finger, p); }
void TestDriver::TouchUp(int finger, Vec2 p) { QueueTouch(input::EventKind::Up, finger, p); }

void TestDriver::Wheel(Vec2 p, float steps) {
    input::SetMousePosition(p);
    input::AddWheel(steps);
    RunFrames(1);
}

// Splits the text at the control characters and hands each piece straight to the UI, with one
// frame at the end for all of it. "ab\bc" types "ab", erases the "b" and types "c", leaving "ac".
void TestDriver::Type(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\b') {
            UISystem::Get().Backspace();
            ++i;
        } else if (utf8[i] == '\n') {
            UISystem::Get().Unfocus();
            ++i;
        } else {
            std::size_t end = utf8.find_first_of("\b\n", i);
            if (end == std::string_view::npos) end = utf8.size();
            UISystem::Get().TypeText(utf8.substr(i, end - i));
            i = end;
        }
    }
    RunFrames(1);
}

bool TestDriver::Key(std::string_view name) {
    auto chord = Keyboard::Parse(name);
    if (!chord) return false;
    keyboard::Queue(*chord);
    RunFrames(1);
    return true;
}

// The frame between down and up lets the controls see a held press before its release.
void TestDriver::Tap(Vec2 p) {
    TouchDown(0, p);
    RunFrames(1);
    TouchUp(0, p);
    RunFrames(1);
}

void TestDriver::Drag(Vec2 a, Vec2 b, int frames) {
    frames = std::max(frames, 1);
    TouchDown(0, a);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 makes the last move land on b: with 4 frames t is 0.25, 0.5, 0.75 and 1.
        // With the press and the release, the drag takes frames + 2 frames.
        TouchMove(0, Lerp(a, b, static_cast<float>(i) / frames));
        RunFrames(1);
    }
    TouchUp(0, b);
    RunFrames(1);
}

void TestDriver::Pinch(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1, int frames) {
    frames = std::max(frames, 1);
    TouchDown(0, a0);
    TouchDown(1, a1);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / frames;
        // Both moves are queued before the frame runs, so the fingers advance together and no
        // frame sees just one of them moved.
        TouchMove(0, Lerp(a0, b0, t));
        TouchMove(1, Lerp(a1, b1, t));
        RunFrames(1);
    }
    TouchUp(0, b0);
    TouchUp(1, b1);
    RunFrames(1);
}

GameObject* TestDriver::Find(std::string_view name) const { return FindObject(name); }

// A RectTransform gives the centre of its screen rectangle, so {100, 200, 300, 80} gives {250,
// 240}; otherwise the collider's centre goes through the main camera. Whether something else
// covers that point is not checked.
std::optional<Vec2> TapPoint(std::string_view name) {
    GameObject* o = FindObject(name);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    Vec2 p;
    if (auto* rt = o->GetComponent<RectTransform>()) {
        Rect r = rt->ScreenRect();
        p = {r.x + r.width / 2, r.y + r.height / 2};
    } else if (auto* collider = o->GetComponent<BoxCollider>()) {
        Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        Vec3 s = camera->WorldToScreenPoint(collider->bounds().center);
        p = {s.x, s.y};
    } else {
        return std::nullopt;
    }
    auto s = screen::size();
    // The far edges are outside: on a screen 1080 wide, x may be 1079.5 but not 1080.
    if (p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height) return std::nullopt;
    return p;
}

bool TestDriver::Press(std::string_view name) {
    const auto p = TapPoint(name);
    if (!p) return false;
    Tap(*p);
    return true;
}

std::optional<std::string> TestDriver::Property(std::string_view name, std::string_view property) const {
    return ObjectProperty(name, property);
}

// nullopt means there is no such object, no such property, or no control on the object that has
// it. An empty string means the control is there but shows nothing, such as a drop-down without
// options.
std::optional<std::string> ObjectProperty(std::string_view name, std::string_view property) {
    GameObject* o = FindObject(name);
    if (!o) return std::nullopt;
    if (property == "active") return Bool(o->activeInHierarchy());
    if (property == "focus") return Bool(ui::KeyboardFocus() == o);   // the keyboard's ring is on it
    if (property == "interactable") {
        if (auto* b = o->GetComponent<Button>()) return Bool(b->interactable);
        if (auto* f = o->GetComponent<InputField>()) return Bool(f->interactable);
        if (auto* s = o->GetComponent<Slider>()) return Bool(s->interactable);
        if (auto* d = o->GetComponent<Dropdown>()) return Bool(d->interactable);
        return std::nullopt;
    }
    if (property == "text") {
        // The controls' own values come before TextOf, so a field or drop-down with a Text child
        // still reports its own value.
        if (auto* f = o->GetComponent<InputField>()) return f->text;
        if (auto* d = o->GetComponent<Dropdown>())
            return d->options.empty() ? std::string() : d->options[static_cast<std::size_t>(d->value())];
        if (auto* s = o->GetComponent<Slider>()) return fmt::format("{}", s->value());
        if (const Text* t = TextOf(*o)) return t->text;
        return std::nullopt;
    }
    if (property == "sprite") {
        if (auto* image = o->GetComponent<Image>()) {
            // Asks for the sprite on show, so the answer follows a button's pressed or disabled
            // picture.
            const Sprite* s = image->ShownSprite();
            return s ? s->name : std::string();
        }
        if (auto* r = o->GetComponent<Renderer>())
            return r->material.mainTexture ? r->material.mainTexture->name : std::string();
        return std::nullopt;
    }
    return std::nullopt;
}

bool TestDriver::SaveFrame(const std::filesystem::path& png) { return app_->SavePng(png); }

std::string TestDriver::SceneName() const { return SceneManager::ActiveSceneName(); }

}  // namespace engine
