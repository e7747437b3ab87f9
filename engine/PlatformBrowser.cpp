// The engine in a web page: the fonts come with the page's files, the browser runs the
// frames (each one handed back at once), there are no threads, and the stored files live
// in the browser's IndexedDB, written back after every save (the page's script mounts it).
#include "engine/internal/Graphics.h"
#include "engine/internal/PlatformParts.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PageAnswer.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/TestDriver.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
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

// The picture dialog's answer waits here for the next frame.
struct PictureDialog {
    std::function<void(const ChosenPicture&)> chosen;
    std::optional<ChosenPicture> arrived;
};
PictureDialog& Dialog() {
    static PictureDialog dialog;
    return dialog;
}

void HandArrivedPicture() {
    PictureDialog& dialog = Dialog();
    if (!dialog.arrived) return;
    const ChosenPicture picture = *std::exchange(dialog.arrived, std::nullopt);
    if (dialog.chosen) dialog.chosen(picture);
}

// A file bigger than this is not read into the page: its start tells its kind and size.
constexpr double kLargestPictureBytes = 256.0 * 1024 * 1024;
constexpr double kPictureStartBytes = 256.0 * 1024;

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
// The page's one file input (made on first use, never shown): the chosen file's bytes are
// written into FOLDER (in the stored files) under a name of their own, so that a picture
// kept from before is not touched until the new one has been looked at; then
// qel_picture_arrived tells the game. The browser lets the dialog open while the tap that
// asked for it is recent (the frame after it).
EM_JS(void, OpenPageFileInput, (const char* folder, double largest, double start), {
    var into = UTF8ToString(folder);
    var input = document.getElementById("qel-picture-input");
    if (!input) {
        input = document.createElement("input");
        input.type = "file";
        input.id = "qel-picture-input";
        input.accept = "image/png,image/jpeg,.png,.jpg,.jpeg";
        input.style.display = "none";
        document.body.appendChild(input);
        input.addEventListener("change", function () {
            var file = input.files && input.files[0];
            input.value = "";   // the same file may be chosen again
            if (!file) return;
            var whole = file.size <= largest;
            (whole ? file : file.slice(0, start)).arrayBuffer().then(function (bytes) {
                var dot = file.name.lastIndexOf(".");
                var kind = dot >= 0 ? file.name.substring(dot).toLowerCase() : "";
                var path = input.dataset.folder + "/picture-" + Date.now() + kind;
                FS.mkdirTree(input.dataset.folder);
                FS.writeFile(path, new Uint8Array(bytes));
                Module.ccall("qel_picture_arrived", null, ["string", "number"], [path, whole ? 1 : 0]);
            }, function (error) {
                console.warn("qel: the chosen file could not be read: " + error);
            });
        });
    }
    input.dataset.folder = into;
    input.click();
});
}  // namespace

std::string FindFontFile(bool bold) {
    std::string file = std::string(kFontFolder) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw std::runtime_error("the page's files lack the font " + file + "; build the page again");
    return file;
}

// The page carries DejaVu Sans alone: characters it lacks draw as the replacement sign.
std::string FindFallbackFontFile(char32_t) { return {}; }

bool SavesAtExit() { return false; }

bool PlayerCanQuit() { return false; }

bool OpenPictureDialog(std::function<void(const ChosenPicture&)> chosen) {
    char* base = SDL_GetPrefPath("", "qel");
    if (!base) {
        Log("no stored files to keep a picture in: {}", SDL_GetError());
        return false;
    }
    const std::string folder = std::string(base) + "pictures";
    SDL_free(base);
    Dialog().chosen = std::move(chosen);
    OpenPageFileInput(folder.c_str(), kLargestPictureBytes, kPictureStartBytes);
    return true;
}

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
            HandArrivedPicture();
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
// web/tests/).
const char* engine::PageAnswer(const nlohmann::json& value) {
    static std::string text;
    text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* qel_scene() { return engine::PageAnswer(engine::SceneManager::ActiveSceneName()); }

EMSCRIPTEN_KEEPALIVE const char* qel_frames_drawn() {
    const engine::Application* app = engine::Application::current();
    return engine::PageAnswer(app ? app->framesDrawn() : 0);
}

// [x, y] in the canvas's pixels, or null.
EMSCRIPTEN_KEEPALIVE const char* qel_tap_point(const char* name) {
    const auto p = engine::TapPoint(name);
    return engine::PageAnswer(p ? nlohmann::json::array({p->x, p->y}) : nlohmann::json());
}

// The page's file input has written a chosen picture (see OpenPageFileInput).
EMSCRIPTEN_KEEPALIVE void qel_picture_arrived(const char* path, int whole) {
    engine::Dialog().arrived = engine::ChosenPicture{path, whole != 0};
}

EMSCRIPTEN_KEEPALIVE const char* qel_property(const char* name, const char* property) {
    const auto value = engine::ObjectProperty(name, property);
    return engine::PageAnswer(value ? nlohmann::json(*value) : nlohmann::json());
}
}
