// The engine in a web page: the fonts come with the page's files, the browser runs the
// frames (each one handed back at once), there are no threads, and the stored files live
// in the browser's IndexedDB, written back after every save (the page's script mounts it).
#include "engine/internal/Graphics.h"
#include "engine/internal/PlatformParts.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

namespace {
// Where the page's file package puts DejaVu Sans (see web/CMakeLists.txt).
constexpr const char* kFontFolder = "/share/qel/fonts/";

std::function<void()>& EachFrame() {
    static std::function<void()> frame;
    return frame;
}

// A hidden page gets no more frames, and may be closed or reloaded without another word:
// the pause, and the save that comes with it, happen at once, in one frame run here.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* change, void*) {
    if (!change->hidden || !EachFrame()) return EM_FALSE;
    SDL_Event hidden{};
    hidden.type = SDL_WINDOWEVENT;
    hidden.window.event = SDL_WINDOWEVENT_HIDDEN;
    SDL_PushEvent(&hidden);
    EachFrame()();
    return EM_FALSE;
}
}  // namespace

std::string FindFontFile(bool bold) {
    std::string file = std::string(kFontFolder) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("the page's files lack the font " + file + "; build the page again");
    return file;
}

bool SavesAtExit() { return false; }

bool HasThreads() { return false; }

namespace platform {

float DesktopDpi() { return 0; }

bool PageRunsFrames() { return true; }

void RunEachPageFrame(std::function<void()> frame) {
    EachFrame() = std::move(frame);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    // 0 frames per second: at the browser's own pace (requestAnimationFrame), paused while
    // the page is hidden. The call does not return: main's objects stay as they are.
    emscripten_set_main_loop(
        [] {
            EachFrame()();
            // The page takes its "loading" note away, and notes the time, once a picture is there.
            static bool shown = false;
            const Application* app = Application::current();
            if (!shown && app && app->framesDrawn() > 0) {
                shown = true;
                emscripten_run_script("if (Module.qelShown) Module.qelShown();");
            }
        },
        0, 1);
}

void StoredFilesChanged() { emscripten_run_script("if (Module.qelStoreChanged) Module.qelStoreChanged();"); }

}  // namespace platform
}  // namespace engine

// What the page's tests read of the running game, as a --script does on a desktop (see
// web/tests/). Each answer is JSON text, kept until the next call.
namespace {
const char* Answer(const nlohmann::json& value) {
    static std::string text;
    text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* qel_scene() { return Answer(engine::SceneManager::ActiveSceneName()); }

EMSCRIPTEN_KEEPALIVE const char* qel_frames_drawn() {
    const engine::Application* app = engine::Application::current();
    return Answer(app ? app->framesDrawn() : 0);
}

// [x, y] in the canvas's pixels, or null.
EMSCRIPTEN_KEEPALIVE const char* qel_tap_point(const char* name) {
    const auto p = engine::TapPoint(name);
    return Answer(p ? nlohmann::json::array({p->x, p->y}) : nlohmann::json());
}

EMSCRIPTEN_KEEPALIVE const char* qel_property(const char* name, const char* property) {
    const auto value = engine::ObjectProperty(name, property);
    return Answer(value ? nlohmann::json(*value) : nlohmann::json());
}
}
