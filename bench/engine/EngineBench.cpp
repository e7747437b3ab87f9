// One drawn headless frame of a full board: background, 625 cells, 300 turned pieces and a
// dozen texts, at phone size; the same board zoomed far in; and the board with a piece
// that turns every frame.
#include "engine/Engine.h"
#include "engine/TestDriver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {
std::shared_ptr<Texture> Solid(int w, int h, std::uint32_t rgba, bool roundCorners) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, rgba);
    if (roundCorners)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x < 4 || x >= w - 4) && (y < 4 || y >= h - 4)) px[static_cast<std::size_t>(y) * w + x] = 0;
    return std::make_shared<Texture>(w, h, std::move(px));
}

void BuildBoard() {
    const char* only = getenv("QEL_BENCH_ONLY");
    auto want = [&](const char* part) { return !only || std::string(only) == part; };
    auto& cam = CreateObject("Main Camera");
    cam.transform.localPosition = {0, 0, -10};
    cam.AddComponent<Camera>().orthographicSize = 8.8889f;

    if (want("bg")) {
    auto& bg = CreateObject("Background");
    bg.transform.localPosition = {0, 0, -1};
    auto& r = bg.AddComponent<Renderer>();
    r.size = {10, 17.78f};
    r.material.mainTexture = Solid(1080, 1920, 0xFF805030, false);
    }

    auto cell = Solid(96, 96, 0xC0FFE0C0, true);
    const int n = 25;
    const float pitch = 10.f / n;
    if (want("cells"))
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            auto& c = CreateObject("Cell");
            c.transform.localPosition = {(col - n / 2) * pitch, (row - n / 2) * pitch, 0};
            auto& cr = c.AddComponent<Renderer>();
            cr.size = {pitch, pitch};
            cr.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
            cr.material.mainTexture = cell;
            c.AddComponent<BoxCollider>().size = {pitch, pitch};
        }
    auto piece = Solid(96, 192, 0xFF2040E0, true);
    if (want("pieces"))
    for (int i = 0; i < 300; ++i) {
        auto& p = CreateObject("Piece");
        p.transform.localPosition = {((i % 20) - 10) * pitch, ((i / 20) - 7) * pitch * 1.5f, 0.02f};
        p.transform.rotation = (i % 2) ? 90.f : 0.f;
        auto& pr = p.AddComponent<Renderer>();
        pr.size = {pitch, 2 * pitch};
        pr.material.shader = Shader::Find("Custom/Rotate90m");
        pr.material.mainTexture = piece;
    }
    auto& canvas = ui::CreateCanvas();
    if (want("texts"))
    for (int i = 0; i < 12; ++i)
        ui::CreateText(canvas, "Text", {0.5f, 0}, {0, 60.f + i * 150}, {1000, 120}, "Ход X · Счёт 12 · Grüße", 56);
}

// fast:0 leaves every item to SDL, every frame (QEL_WORLD_CACHE=0 and QEL_DIRECT_BLIT=0);
// fast:1 keeps the unchanged bottom of the world between frames and blends untinted pictures
// itself (set one of the two switches to 0 outside to measure the other alone). With
// movePiece, one piece at the bottom of the pieces turns every frame, so everything above
// the cells is drawn again, as while a game is played.
void RunBoard(benchmark::State& state, float orthographicSize, bool movePiece) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* switches[] = {"QEL_WORLD_CACHE", "QEL_DIRECT_BLIT"};
    if (!state.range(0))
        for (const char* name : switches) setenv(name, "0", 1);
    SceneManager::Register("Board", BuildBoard);
    TestDriver driver(1080, 1920);
    driver.LoadScene("Board");
    if (!state.range(0))
        for (const char* name : switches) unsetenv(name);
    Camera::main()->orthographicSize = orthographicSize;
    GameObject* piece = FindObject("Piece");
    driver.RunFrames(2);
    for (auto _ : state) {
        if (movePiece && piece) piece->transform.rotation += 90;
        driver.app().RequestRedraw();
        driver.RunFrames(1);
    }
}

void BM_FullBoardFrame(benchmark::State& state) { RunBoard(state, 8.8889f, false); }
void BM_ZoomedInBoardFrame(benchmark::State& state) { RunBoard(state, 1.0667f, false); }
void BM_FullBoardFrameMovingPiece(benchmark::State& state) { RunBoard(state, 8.8889f, true); }
}  // namespace

BENCHMARK(BM_FullBoardFrame)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomedInBoardFrame)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullBoardFrameMovingPiece)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
