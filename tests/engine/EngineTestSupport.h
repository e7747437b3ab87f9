#pragma once
// Shared pieces of the engine tests: a behaviour that writes its callbacks to a journal,
// and pixel helpers for headless frames.
#include "engine/Engine.h"
#include "engine/TestDriver.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace enginetest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public engine::ComponentOf<Recorder, engine::Behaviour> {
public:
    std::string tag = "r";
    void Awake() override { Journal().push_back(tag + ".Awake"); }
    void Start() override { Journal().push_back(tag + ".Start"); }
    void Update() override { Journal().push_back(tag + ".Update"); }
    void OnGUI() override { Journal().push_back(tag + ".OnGUI"); }
    void OnDestroy() override { Journal().push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { Journal().push_back(tag + (paused ? ".Pause" : ".Resume")); }
    void OnPointerClick() override { Journal().push_back(tag + ".Click"); }
};

// The tag is set after AddComponent has returned, so anything the recorder writes during that call
// still carries the default "r".
inline engine::GameObject& RecordedObject(const std::string& name, engine::GameObject* parent = nullptr) {
    auto& o = engine::CreateObject(name, parent);
    o.AddComponent<Recorder>().tag = name;
    return o;
}

// The size test comes first because line.size() - suffix.size() is unsigned and would wrap for a
// line shorter than the suffix. Journal order is kept.
inline std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& line : Journal())
        if (line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(line);
    return out;
}

// The main camera of a test scene, looking at the origin from z = -10.
inline engine::Camera& SceneCamera(float orthographicSize, engine::Color background = engine::Camera{}.background) {
    auto& o = engine::CreateObject("cam");
    o.transform.localPosition = {0, 0, -10};
    auto& camera = o.AddComponent<engine::Camera>();
    camera.orthographicSize = orthographicSize;
    camera.background = background;
    return camera;
}

// An environment variable set (or unset, for nullptr) for the life of the object.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // from getenv. An empty optional means the variable was unset, which differs from set to
        // an empty text.
        if (const char* o = std::getenv(name.c_str())) old = o;
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old) setenv(name.c_str(), old->c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// A temporary folder removed at the end of the test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // The process id separates test programs running side by side, and the counter separates
        // folders within one process.
        path = std::filesystem::temp_directory_path() / ("qel-engine-test-" + std::to_string(::getpid()) + "-" +
                                                         std::to_string(counter()++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// The frame as RGBA pixels, read back from a PNG the driver saved.
struct Frame {
    int width = 0, height = 0;
    std::vector<engine::Color> pixels;
    // Row-major with no bounds check: the caller keeps x below width and y below height.
    engine::Color at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Frame LoadFrame(const std::filesystem::path& png) {
    engine::Texture t(1, 1);
    // The 1 x 1 size is a placeholder; width and height are read after LoadImage has replaced it.
    t.LoadImage(engine::ReadAllBytes(png));
    Frame f{t.width(), t.height(), {}};
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) f.pixels.push_back(t.GetPixel(x, y));
    return f;
}

inline Frame Capture(engine::TestDriver& driver) {
    // The folder lives until return, by which time LoadFrame has copied the pixels into memory.
    TempDir dir;
    auto file = dir.path / "frame.png";
    driver.SaveFrame(file);
    return LoadFrame(file);
}

// Where the pixels that `isInk` picks lie in a frame, and how many there are.
struct InkBox {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1, pixels = 0;
    int width() const { return right < left ? 0 : right - left + 1; }
    int height() const { return bottom < top ? 0 : bottom - top + 1; }
};

template <class IsInk>
InkBox FindInkWhere(const Frame& f, IsInk isInk) {
    InkBox ink;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (!isInk(f.at(x, y))) continue;
            ++ink.pixels;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// Pixels of the two frames whose colours differ (the frame's unused fourth byte aside).
inline int DifferingPixels(const Frame& a, const Frame& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + 1;
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const engine::Color &p = a.pixels[i], &q = b.pixels[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
    }
    return n;
}

// An X server of the test's own (Xvfb, on a display it picks), stopped at the end. error says
// why there is none (Xvfb not installed, or it did not start within a minute).
struct XServer {
    std::string display;   // ":N"
    std::string error;
    pid_t pid = -1;
    explicit XServer(const char* screen = "640x640x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "no pipe for Xvfb";
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            pid = -1;
            error = "Xvfb is not installed";
            close(fds[0]);
            return;
        }
        // The display number comes as a line once the server listens; a loaded machine may take a while.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string number;
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buffer[32];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            error = "Xvfb did not start";
            return;
        }
        display = ":" + number.substr(0, number.find('\n'));
    }
    ~XServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
};

// A window under SDL's software renderer on the dummy video driver's own surface, wherever
// the test runs: its pixels are the renderer's frame, kept from one frame to the next.
inline std::unique_ptr<engine::TestDriver> SoftwareWindowDriver(int width, int height) {
    engine::AppOptions o;
    o.width = width;
    o.height = height;
    o.fixedDeltaTime = 1.f / 60;
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    auto driver = std::make_unique<engine::TestDriver>(o);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, nullptr, SDL_HINT_OVERRIDE);
    return driver;
}

// A domino-like picture, 64 x 128: a red top half and a pale, slightly see-through bottom.
inline std::shared_ptr<engine::Texture> TwoHalvesTexture() {
    std::vector<std::uint32_t> pixels(64 * 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) pixels[static_cast<std::size_t>(y) * 64 + x] = y < 64 ? 0xE02020D0u : 0xF0D0E0F0u;
    return std::make_shared<engine::Texture>(64, 128, pixels);
}

inline std::shared_ptr<engine::Texture> SolidTexture(int w, int h, engine::Color c) {
    // Red sits in the lowest byte: {220, 226, 240, 255} becomes 0xFFF0E2DC. Alpha is widened to
    // unsigned before the shift because 255 << 24 does not fit a signed int.
    std::uint32_t p = c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24;
    return std::make_shared<engine::Texture>(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, p));
}

}  // namespace enginetest
