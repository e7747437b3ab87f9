// The application. Sections:
//   (first)      the screen size, display checks, and Impl: the window or offscreen target,
//                its events and keys, drawing only what changed
//   Application  start and end, RunFrame (the frame's steps) and Run (the loop), the
//                window's size, full screen and place, the saved picture
#include "engine/Application.h"

#include "engine/Clock.h"
#include "engine/Keyboard.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/internal/AudioBackend.h"
#include "engine/internal/Graphics.h"
#include "engine/internal/GUIState.h"
#include "engine/internal/InputState.h"
#include "engine/internal/PlatformParts.h"
#include "engine/internal/Screen.h"
#include "engine/internal/Timing.h"
#include "engine/internal/UISystem.h"
#include "engine/internal/World.h"
#include "engine/internal/WindowPlacement.h"
#include "engine/internal/WindowRenderer.h"
#include "engine/internal/PartialPresent.h"
#include "engine/internal/WorldPainter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <utility>

namespace engine {

namespace screen {
namespace {
Size current;
}
Size size() { return current; }
// Both sides are kept at 1 or more, whatever the caller passes. The size belongs to the process,
// not to one Application, so it can be read when none exists.
void SetSize(int width, int height) { current = {std::max(width, 1), std::max(height, 1)}; }
}  // namespace screen

namespace {
// Set as the constructor's last step, so an Application that failed to start leaves this null and
// another can be tried.
Application* currentApp = nullptr;
constexpr double kFrameSeconds = 1.0 / 60;

// SDL falls back to its "offscreen" or "dummy" video driver when there is no display; a
// window there is invisible, so it only counts when asked for by SDL_VIDEODRIVER.
bool RealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

// On unless the variable is exactly "0": unset, "1" and "false" all count as on.
bool Switch(const char* name) {
    const char* value = std::getenv(name);
    return !value || std::string(value) != "0";
}

// A steady clock, so Run's pacing does not jump when the system time is set. Only differences
// between two readings mean anything.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

struct Application::Impl {
    AppOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;      // headless target
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<WorldPainter> painter;
    std::unique_ptr<PartialPresent> partialPresent;   // a software OpenGL window: only what changed
    // The flags given to SDL_InitSubSystem, kept so that exactly the same ones are given back at
    // the end.
    Uint32 sdlSystems = 0;
    bool paused = false;
    // Makes the next frame draw even if its hash is unchanged. It starts true for the first
    // picture, and DrawIfChanged is the one place that clears it.
    bool forceRedraw = true;
    bool quit = false;
    std::uint64_t lastHash = 0;
    // Counts calls of Draw, so saving a picture from a window adds one too.
    std::uint64_t framesDrawn = 0;
    bool presentedOnce = false;
    std::deque<SDL_Event> early;         // events taken while waiting between frames
    bool fullscreen = false;
    WindowPlacement windowed;            // the last size and corner outside full screen

    void CreateTarget();
    void DestroyTarget();
    void UpdateScreenSize();
    Vec2 WindowToPixels(float x, float y) const;
    void Handle(const SDL_Event& e);
    void PumpEvents();
    void SetPaused(bool value);
    void HandleKey(const SDL_KeyboardEvent& key);
    void NoteWindowedPlace();
    void BackToWindowedSize();
    void Draw(const WorldScene& world, const std::vector<UISystem::Node>& ui);
    bool DrawIfChanged();
    void Present();
    void KeepScreenAwake(bool awake);
};

void Application::Impl::CreateTarget() {
    if (options.headless) {
        // XRGB: the frame has no alpha, so opaque drawing leaves nothing see-through.
        surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface) throw std::runtime_error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
        renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) throw std::runtime_error(std::string("cannot create the software renderer: ") + SDL_GetError());
    } else {
        const window::Geometry place = window::Place(options);
        window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (options.startHidden ? SDL_WINDOW_HIDDEN : 0));
        if (!window) throw DisplayError(std::string("cannot open a window: ") + SDL_GetError());
        SDL_SetWindowMinimumSize(window, place.minWidth, place.minHeight);
        NoteWindowedPlace();
        if (fullscreen) SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        renderer = CreateWindowRenderer(window);
        if (!renderer) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
        if (!options.iconPng.empty()) {
            if (SDL_Surface* icon = IMG_Load(options.iconPng.c_str())) {
                SDL_SetWindowIcon(window, icon);
                SDL_FreeSurface(icon);
            } else {
                Log("cannot read the window icon {}: {}", options.iconPng.string(), IMG_GetError());
            }
        }
    }
    // QEL_DIRECT_BLIT=0 leaves all pixel work to SDL (blending, and the kept picture, which
    // is then a target texture), QEL_WORLD_CACHE=0 draws every world item every frame,
    // QEL_CHANGED_ONLY=0 draws every frame whole, not only where it changed: to measure
    // them, or to rule them out.
    graphics = std::make_unique<Graphics>(renderer, surface, Switch("QEL_DIRECT_BLIT"));
    graphics->DrawChangedOnly(Switch("QEL_CHANGED_ONLY"));
    painter = std::make_unique<WorldPainter>(*graphics, Switch("QEL_WORLD_CACHE"));
    // QEL_PARTIAL_PRESENT=0 swaps whole frames on a software OpenGL too, to compare.
    if (window && Switch("QEL_PARTIAL_PRESENT")) partialPresent = PartialPresent::Create(window, renderer);
    graphics->KeepBackBuffer(partialPresent != nullptr);
    UpdateScreenSize();
}

void Application::Impl::DestroyTarget() {
    partialPresent.reset();
    painter.reset();
    graphics.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    surface = nullptr;
    window = nullptr;
}

// The renderer's output is measured in pixels, which on a high-density display is more than the
// window's own size. Everything is laid out for the old size until the next frame, hence the
// redraw.
void Application::Impl::UpdateScreenSize() {
    int w = options.width, h = options.height;
    if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
    screen::SetSize(w, h);
    forceRedraw = true;
}

// Mouse events come in window units, the engine works in pixels. With a 540 x 960 window and a
// 1080 x 1920 output, x = 100 becomes 100 * 1080 / 540 = 200. Without a window the two are the
// same.
Vec2 Application::Impl::WindowToPixels(float x, float y) const {
    if (!window) return {x, y};
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    auto s = screen::size();
    return {x * s.width / std::max(ww, 1), y * s.height / std::max(wh, 1)};
}

// Leaving full screen, SDL may go on believing in the full-screen size when no window manager
// answered (the X window never grew, so no resize comes back to correct it): the frame would
// be drawn for a screen the window does not have. The windowed size is asked for once more.
void Application::Impl::BackToWindowedSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (windowed.width <= 0 || windowed.height <= 0 || (w == windowed.width && h == windowed.height)) return;
    SDL_SetWindowSize(window, windowed.width, windowed.height);
}

// Ignored in full screen and while maximized or minimized, so windowed keeps the last ordinary
// place to go back to.
void Application::Impl::NoteWindowedPlace() {
    if (!window || fullscreen || (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.width, &windowed.height);
}

// Keys go to the input field being typed in; the rest become the frame's key presses
// (and so do Ctrl shortcuts, Escape and F11 while typing).
void Application::Impl::HandleKey(const SDL_KeyboardEvent& e) {
    const SDL_Keycode key = e.keysym.sym;
    const KeyChord chord{key, (e.keysym.mod & KMOD_CTRL) != 0, (e.keysym.mod & KMOD_SHIFT) != 0, (e.keysym.mod & KMOD_ALT) != 0};
    // While a modal window is up the keys are its own, even with a field focused beneath it.
    if (UISystem::Get().focusedField() && !GUI::ModalShowing() && !chord.ctrl && key != SDLK_ESCAPE && key != SDLK_F11) {
        if (key == SDLK_BACKSPACE) UISystem::Get().Backspace();
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) UISystem::Get().Unfocus();
        return;
    }
    // A held key repeats only where repeating makes sense (moving, zooming): a held Enter
    // must not show and lay a domino at once.
    const bool repeats = key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN || key == SDLK_PLUS ||
                         key == SDLK_MINUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS || key == SDLK_KP_MINUS ||
                         key == SDLK_TAB;
    if (e.repeat && !repeats) return;
    keyboard::Queue(chord);
}

// Several events can report the same change, such as minimized and then hidden. Only a real change
// passes, so the world hears of each pause and each return once.
void Application::Impl::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    World::Get().RunPause(value);
    forceRedraw = true;
}

void Application::Impl::Handle(const SDL_Event& e) {
    auto& world = World::Get();
    switch (e.type) {
    case SDL_QUIT: world.quitRequested = true; break;
    case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
    case SDL_WINDOWEVENT:
        // Whatever happened to the window, its pixels may be new: the next frame is drawn whole.
        if (graphics) graphics->FrameLost();
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); NoteWindowedPlace(); break;
        case SDL_WINDOWEVENT_MOVED: NoteWindowedPlace(); break;
        case SDL_WINDOWEVENT_EXPOSED: forceRedraw = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: SetPaused(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: SetPaused(false); break;
        default: break;
        }
        break;
    // A touch screen also sends mouse events marked SDL_TOUCH_MOUSEID, and with
    // SDL_HINT_MOUSE_TOUCH_EVENTS the mouse sends finger events on SDL_MOUSE_TOUCHID:
    // each press is taken once, from its own source.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        input::Queue({e.type == SDL_MOUSEBUTTONDOWN ? input::EventKind::Down : input::EventKind::Up, input::kMouseFinger,
                      WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        forceRedraw = true;
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input::SetMousePosition(p);
        if (e.motion.state & SDL_BUTTON_LMASK) {
            input::Queue({input::EventKind::Move, input::kMouseFinger, p});
            forceRedraw = true;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        input::AddWheel(e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f));
        forceRedraw = true;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto s = screen::size();
        Vec2 p{e.tfinger.x * s.width, e.tfinger.y * s.height};
        auto kind = e.type == SDL_FINGERDOWN ? input::EventKind::Down
                    : e.type == SDL_FINGERUP ? input::EventKind::Up
                                             : input::EventKind::Move;
        input::Queue({kind, static_cast<long long>(e.tfinger.fingerId), p});
        forceRedraw = true;
        break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The kept picture went with the renderer's targets.
        if (graphics) graphics->DropLayer();
        forceRedraw = true;
        break;
    case SDL_TEXTINPUT: UISystem::Get().TypeText(e.text.text); forceRedraw = true; break;
    case SDL_KEYDOWN:
        HandleKey(e.key);
        forceRedraw = true;
        break;
    default: break;
    }
}

void Application::Impl::PumpEvents() {
    // These were taken from SDL's queue before whatever is in it now, so they go first; otherwise
    // a release could be handled before its press.
    while (!early.empty()) {
        SDL_Event e = early.front();
        early.pop_front();
        Handle(e);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void Application::Impl::Draw(const WorldScene& world, const std::vector<UISystem::Node>& ui) {
    // Under the software renderer a window's pixels are as writable as the headless frame's
    // (the surface is asked for anew, as it changes with the window's size).
    if (window && graphics->software()) graphics->SetFrame(SDL_GetWindowSurface(window));
    graphics->BeginFrame();
    painter->Draw(world);
    UISystem::Get().Draw(*graphics, ui);
    gui::Draw(*graphics);
    graphics->FinishFrame();
    graphics->EndFrame();
    if (surface) SDL_RenderFlush(renderer);   // the offscreen picture is complete now
    ++framesDrawn;
}

// Collects what would be drawn and hashes it together with the screen size. If nothing differs
// from the last picture it returns false, and RunFrame then presents nothing, so the window keeps
// what it shows. Anything new that affects the picture must therefore go into the hash or set
// forceRedraw, or it will not appear until something else changes.
bool Application::Impl::DrawIfChanged() {
    WorldScene world = CollectWorld();
    auto ui = UISystem::Get().Collect();
    Hasher hash;
    hash.Add(screen::size().width);
    hash.Add(screen::size().height);
    HashWorld(hash, world);
    UISystem::Get().Hash(hash, ui);
    gui::Hash(hash);
    if (!forceRedraw && hash.value() == lastHash) return false;
    forceRedraw = false;
    lastHash = hash.value();
    Draw(world, ui);
    return true;
}

// QEL_TIMING=1 logs when the first picture reached the window, as wall-clock time, so that
// whoever started the program can tell how long the start took.
void Application::Impl::KeepScreenAwake(bool awake) {
    World& world = World::Get();
    if (awake == world.screenKeptAwake) return;
    world.screenKeptAwake = awake;
    if (!window) return;
    if (awake) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void Application::Impl::Present() {
    if (!partialPresent) SDL_RenderPresent(renderer);
    else if (!partialPresent->Present(graphics->presentDamage())) {
        // The frame went out whole into a buffer of the old size (Mesa sizes it at the swap):
        // the next one is drawn anew at the new size, changed or not.
        graphics->FrameLost();
        forceRedraw = true;
    }
    graphics->Presented();
    if (presentedOnce) return;
    presentedOnce = true;
    if (const char* timing = std::getenv("QEL_TIMING"); timing && std::string(timing) == "1") {
        using namespace std::chrono;
        Log("timing: first frame presented at {:.6f} s (unix time)", duration<double>(system_clock::now().time_since_epoch()).count());
    }
}

// --- Application ---------------------------------------------------------------------------

Application::Application(AppOptions options) : impl_(std::make_unique<Impl>()) {
    if (currentApp) throw std::logic_error("only one Application may exist at a time");
    impl_->options = std::move(options);
    Impl& m = *impl_;
    m.options.width = std::max(m.options.width, 1);
    m.options.height = std::max(m.options.height, 1);
    m.fullscreen = m.options.fullscreen;
    if (m.options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, getenv("QEL_NEAREST") ? "0" : "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");   // SDL holds it off otherwise
    World::Get().screenKeptAwake = false;
    m.sdlSystems = m.options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(m.sdlSystems) != 0) {
        std::string reason = SDL_GetError();
        if (m.options.headless) throw std::runtime_error("cannot start SDL: " + reason);
        throw DisplayError("no display available (" + reason + ")");
    }
    if (!m.options.headless && !RealDisplay()) {
        SDL_QuitSubSystem(m.sdlSystems);
        throw DisplayError("no display available (no X11 or Wayland display found)");
    }
    try {
        m.CreateTarget();
    } catch (...) {
        m.DestroyTarget();
        SDL_QuitSubSystem(m.sdlSystems);
        throw;
    }
    SDL_StopTextInput();
    audio::Open();
    timing::Restart(m.options.fixedDeltaTime);
    World::Get().quitRequested = false;
    currentApp = this;
}

// Objects go first, while SDL, audio and the target still exist, and before the preferences are
// saved, so that anything they store on the way is kept.
Application::~Application() {
    Impl& m = *impl_;
    World::Get().DestroyAll();
    World::Get().DropSceneLoads();
    // An exception leaving a destructor would end the program, so a failed save is logged and the
    // rest is still taken down.
    try {
        PlayerPrefs::Save();
    } catch (const std::exception& e) {
        LogProblem("cannot save the preferences: {}", e.what());
    }
    // These outlive the Application, so they are emptied for the next one in the same process, as
    // tests and benchmarks may open several in turn.
    UISystem::Get().Reset();
    gui::Reset();
    input::Clear();
    keyboard::Clear();
    audio::Close();
    m.DestroyTarget();
    SDL_QuitSubSystem(m.sdlSystems);
    screen::SetSize(1080, 1920);
    timing::Restart(0);   // without an application, time follows the clock
    currentApp = nullptr;
}

Application* Application::current() { return currentApp; }

void Application::RunFrame() {
    Impl& m = *impl_;
    World& world = World::Get();
    timing::BeginFrame();
    m.PumpEvents();
    if (input::HasQueued() || keyboard::HasQueued()) m.forceRedraw = true;   // events left for the next frame
    input::BeginFrame();
    keyboard::BeginFrame();
    UISystem::Get().DispatchPointers();
    world.RunStarts();
    world.RunUpdates();
    m.KeepScreenAwake(std::exchange(world.keepAwakeAsked, false));
    world.ProcessDestroys(Time::time());
    if (world.ProcessSceneLoad()) m.forceRedraw = true;
    gui::BeginPass();
    world.RunGUI();
    gui::EndPass();
    UISystem::Get().DispatchKeys(UISystem::Get().Collect());
    if (m.DrawIfChanged() && m.window) m.Present();
}

void Application::Run() {
    // A page draws when the browser asks, and must give control back between frames.
    if (platform::PageRunsFrames()) return platform::RunEachPageFrame([this] { RunFrame(); });
    Impl& m = *impl_;
    double next = WallSeconds();
    while (!quitRequested()) {
        if (m.paused) {
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 100)) m.Handle(e);
            m.PumpEvents();
            next = WallSeconds();
            continue;
        }
        RunFrame();
        next += kFrameSeconds;
        double now = WallSeconds();
        if (next < now - kFrameSeconds) next = now;   // fell behind: don't race to catch up
        // Sleep until the next frame is due, waking for events on the way.
        while (now < next) {
            SDL_Event e;
            int ms = static_cast<int>((next - now) * 1000);
            if (ms <= 0) break;
            if (SDL_WaitEventTimeout(&e, ms)) m.early.push_back(e);
            now = WallSeconds();
        }
    }
}

// Read from the World, so code that has no Application at hand can ask for the end as well. Run
// looks at it between frames and always finishes the one it is in.
bool Application::quitRequested() const { return World::Get().quitRequested; }

void Application::RequestRedraw() { impl_->forceRedraw = true; }

std::uint64_t Application::framesDrawn() const { return impl_->framesDrawn; }

void Application::Resize(int width, int height) {
    Impl& m = *impl_;
    m.options.width = std::max(width, 1);
    m.options.height = std::max(height, 1);
    if (m.window) {
        // The size is read back right away, so callers see the new one without waiting for the
        // window event.
        SDL_SetWindowSize(m.window, m.options.width, m.options.height);
        m.UpdateScreenSize();
        return;
    }
    // A surface cannot change its size, so the headless target is rebuilt, with new Graphics and
    // WorldPainter. The old picture is gone until the next frame is drawn.
    m.DestroyTarget();
    m.CreateTarget();
}

void Application::SetFullscreen(bool on) {
    Impl& m = *impl_;
    if (m.fullscreen == on) return;
    if (on) m.NoteWindowedPlace();
    m.fullscreen = on;
    if (m.window && SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log("cannot change to {}: {}", on ? "full screen" : "a window", SDL_GetError());
    if (m.window && !on) m.BackToWindowedSize();
    m.UpdateScreenSize();
    m.forceRedraw = true;
}

bool Application::fullscreen() const { return impl_->fullscreen; }

// Takes a result of placement() and sends it through window::Place, as at the start. Only a copy
// of the options is changed. Without a window there is nothing to place.
void Application::Restore(const WindowPlacement& place) {
    Impl& m = *impl_;
    if (!m.window) return;
    AppOptions wanted = m.options;
    wanted.width = place.width;
    wanted.height = place.height;
    wanted.position = AppOptions::Point{place.x, place.y};
    wanted.scaleToDesktop = false;
    wanted.fitToScreen = true;
    const window::Geometry g = window::Place(wanted);
    SDL_SetWindowSize(m.window, g.width, g.height);
    // SDL_WINDOWPOS_CENTERED is a marker and not a coordinate; in that case the window stays where
    // it is.
    if (g.x != SDL_WINDOWPOS_CENTERED) SDL_SetWindowPosition(m.window, g.x, g.y);
    m.UpdateScreenSize();
    m.NoteWindowedPlace();
    // Full screen comes last, so the window's ordinary place is set before it is covered.
    SetFullscreen(place.fullscreen);
}

// For a window made with startHidden, which can so be given its place by Restore before it is
// seen.
void Application::Show() {
    if (impl_->window) SDL_ShowWindow(impl_->window);
}

// In full screen this still gives the windowed size and corner, with the flag beside them, so
// Restore can bring back both. Without a window nothing was ever noted, so the size comes from the
// options.
WindowPlacement Application::placement() const {
    const Impl& m = *impl_;
    WindowPlacement p = m.windowed;
    if (!m.window) {
        p.width = m.options.width;
        p.height = m.options.height;
    }
    p.fullscreen = m.fullscreen;
    return p;
}

bool Application::SavePng(const std::filesystem::path& file) const {
    Impl& m = *impl_;
    SDL_Surface* shot = m.surface;
    SDL_Surface* owned = nullptr;
    if (!shot) {
        // A window's back buffer is undefined after presenting, unless it is kept: then it is
        // read as it is; else the frame is drawn once more and read back.
        auto s = screen::size();
        owned = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_RGB888);
        if (!owned) return false;
        const bool kept = m.graphics->FrameKept();
        if (!kept) m.Draw(CollectWorld(), UISystem::Get().Collect());
        SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGB888, owned->pixels, owned->pitch);
        if (!kept) m.Present();
        shot = owned;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) LogProblem("cannot save {}: {}", file.string(), IMG_GetError());
    if (owned) SDL_FreeSurface(owned);
    return ok;
}

const AppOptions& Application::options() const { return impl_->options; }

}  // namespace engine
