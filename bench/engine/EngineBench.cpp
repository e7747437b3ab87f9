// One drawn headless frame of a full board: background, 625 cells, 300 turned pieces and a
// dozen texts, at phone size; the same board zoomed far in; and the board with a piece
// that turns every frame.
#include "engine/Engine.h"
#include "engine/TestDriver.h"
#include "bench/support/BenchBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {
// fast:0 leaves every item to SDL, every frame, drawn whole (QEL_WORLD_CACHE=0,
// QEL_DIRECT_BLIT=0 and QEL_CHANGED_ONLY=0); fast:1 keeps the unchanged bottom of the world
// between frames, blends untinted pictures itself and draws only where the frame changed
// (set one of the switches to 0 outside to measure the others alone). With
// movePiece, one piece at the bottom of the pieces turns every frame, so everything above
// the cells is drawn again, as while a game is played.
void RunBoard(benchmark::State& state, float orthographicSize, bool movePiece) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* switches[] = {"QEL_WORLD_CACHE", "QEL_DIRECT_BLIT", "QEL_CHANGED_ONLY"};
    if (!state.range(0))
        for (const char* name : switches) setenv(name, "0", 1);
    bench::RegisterBoardScene();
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

void BM_FullBoardFrame(benchmark::State& state) { RunBoard(state, bench::kFullBoardOrthographicSize, false); }
void BM_ZoomedInBoardFrame(benchmark::State& state) { RunBoard(state, bench::kZoomedInOrthographicSize, false); }
void BM_FullBoardFrameMovingPiece(benchmark::State& state) { RunBoard(state, bench::kFullBoardOrthographicSize, true); }
}  // namespace

BENCHMARK(BM_FullBoardFrame)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomedInBoardFrame)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullBoardFrameMovingPiece)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
