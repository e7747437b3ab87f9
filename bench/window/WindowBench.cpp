// Frames in a real window, presented: the engine benchmark's board (full, zoomed far in, a
// piece turning every frame) and the play screen with a pulsing candidate, at 1080 x 1920,
// with SDL's software renderer and its accelerated one (OpenGL; llvmpipe under Xvfb).
// Run it under a display at least 1080 x 1920 big, e.g.
//   Xvfb :7 -screen 0 1920x2000x24 & DISPLAY=:7 window_bench
// fast:0 draws every world item every frame, the whole frame, and leaves all blending to SDL
// (QEL_WORLD_CACHE=0, QEL_DIRECT_BLIT=0, QEL_CHANGED_ONLY=0): the window as it was drawn
// before the kept picture.
// QEL_BENCH_SHOTS=FOLDER saves each case's last frame there as PNG.
// BM_WindowBareSdl is the floor: a program of SDL alone that only clears and presents a window
// of the same size with the same renderer. Figures are compared with it from the same run
// (bench/window/ratio.py); CPU time is the whole process's, as GL rasterises on threads.
#include "bench/support/BenchBoard.h"
#include "bench/support/BenchPlay.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/TestDriver.h"
#include "engine/internal/Graphics.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <string>

using namespace engine;

namespace {
enum RendererArg { kSoftware = 0, kAccelerated = 1 };
const char* kSwitches[] = {"QEL_WORLD_CACHE", "QEL_DIRECT_BLIT", "QEL_CHANGED_ONLY"};

AppOptions WindowOptions() {
    AppOptions o;
    o.title = "QEL window benchmark";
    o.width = 1080;
    o.height = 1920;
    o.fixedDeltaTime = 1.f / 60;
    return o;
}

// X connections of the windows before are sometimes still closing: try again for a while.
TestDriver OpenWindow() {
    for (int attempt = 1;; ++attempt) {
        try {
            return TestDriver(WindowOptions());
        } catch (const DisplayError&) {
            if (attempt == 20) throw;
            SDL_Delay(250);
        }
    }
}

std::string RendererName() {
    SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(1));
    SDL_RendererInfo info{};
    if (!r) {
        // The window is not always number 1: look through the ones SDL knows.
        for (Uint32 id = 1; id < 64 && !r; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) r = SDL_GetRenderer(w);
    }
    return r && SDL_GetRendererInfo(r, &info) == 0 ? info.name : "?";
}

void SaveShot(TestDriver& driver, const benchmark::State& state, const char* name) {
    const char* folder = std::getenv("QEL_BENCH_SHOTS");
    if (!folder || !*folder) return;
    driver.SaveFrame(std::filesystem::path(folder) / fmt::format("{}-{}-fast{}.png", name, RendererName(), state.range(1)));
}

// Opens the window with the asked renderer and the old or new drawing, builds the scene,
// then times presented frames; each one is drawn (RequestRedraw), as under an animation.
void RunInWindow(benchmark::State& state, const char* name, const std::function<void(TestDriver&)>& setUp, const std::function<void()>& step) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, state.range(0) == kSoftware ? "software" : "opengl", SDL_HINT_OVERRIDE);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool fast = state.range(1) != 0;
    if (!fast)
        for (const char* name : kSwitches) setenv(name, "0", 1);
    try {
        TestDriver driver = OpenWindow();
        for (const char* name : kSwitches) unsetenv(name);
        setUp(driver);
        driver.RunFrames(2);
        state.SetLabel(RendererName());
        long long restored = 0;
        for (auto _ : state) {
            step();
            driver.app().RequestRedraw();
            driver.RunFrames(1);
            restored += Graphics::current()->lastRestoredPixels();
        }
        // The kept picture's pixels put back per frame: what changed, not the whole frame.
        state.counters["restored_px"] = benchmark::Counter(static_cast<double>(restored), benchmark::Counter::kAvgIterations);
        SaveShot(driver, state, name);
    } catch (const std::exception& e) {
        for (const char* name : kSwitches) unsetenv(name);
        fmt::print(stderr, "{}: {}\n", name, e.what());
        state.SkipWithError(e.what());
    }
}

void RunBoard(benchmark::State& state, const char* name, float orthographicSize, bool movePiece) {
    GameObject* piece = nullptr;
    RunInWindow(
        state, name,
        [&](TestDriver& driver) {
            bench::RegisterBoardScene();
            driver.LoadScene("Board");
            Camera::main()->orthographicSize = orthographicSize;
            piece = movePiece ? FindObject("Piece") : nullptr;
        },
        [&] {
            if (piece) piece->transform.rotation += 90;
        });
}

void BM_WindowFullBoard(benchmark::State& state) { RunBoard(state, "full-board", bench::kFullBoardOrthographicSize, false); }
void BM_WindowZoomedInBoard(benchmark::State& state) { RunBoard(state, "zoomed-in", bench::kZoomedInOrthographicSize, false); }
void BM_WindowMovingPiece(benchmark::State& state) { RunBoard(state, "moving-piece", bench::kFullBoardOrthographicSize, true); }

void BM_WindowPlayScreenPulsingCandidate(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / fmt::format("qel-window-bench-{}.json", getpid());
    PlayerPrefs::SetPath(prefs);
    ManualClock clock;
    SetClock(&clock);
    RunInWindow(
        state, "play-screen",
        [](TestDriver&) {
            Resources::SetSearchPaths({QEL_ASSET_DIR});
            bench::LoadPlayScreenWithCandidate();
        },
        [] {});
    SetClock(nullptr);
    std::filesystem::remove(prefs);
}

// The same window and renderer the game takes (see engine/WindowRenderer.cpp), nothing drawn.
void BM_WindowBareSdl(benchmark::State& state) {
    const bool software = state.range(0) == kSoftware;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, software ? "software" : "opengl", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow("QEL bare window", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1080, 1920, 0);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(info.name);
        for (auto _ : state) {
            for (SDL_Event e; SDL_PollEvent(&e);) {
            }
            SDL_SetRenderDrawColor(renderer, 20, 24, 32, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"accelerated", "fast"});
    for (int renderer : {kSoftware, kAccelerated})
        for (int fast : {0, 1}) b->Args({renderer, fast});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
}

void RendererCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"accelerated"});
    for (int renderer : {kSoftware, kAccelerated}) b->Args({renderer});
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5)->ReportAggregatesOnly(true);
}
}  // namespace

BENCHMARK(BM_WindowBareSdl)->Apply(RendererCases);
BENCHMARK(BM_WindowFullBoard)->Apply(Cases);
BENCHMARK(BM_WindowZoomedInBoard)->Apply(Cases);
BENCHMARK(BM_WindowMovingPiece)->Apply(Cases);
BENCHMARK(BM_WindowPlayScreenPulsingCandidate)->Apply(Cases);
