// What a text costs the first time it is drawn (its picture made) and every frame after (the
// kept picture found), for a name in DejaVu Sans alone and for names that need fallback fonts:
// Chinese (Droid Sans Fallback), Arabic (shaped right to left) and a colour emoji (shrunk).
#include "engine/TestDriver.h"
#include "engine/internal/Graphics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {
const char* const kNames[] = {"Anna Petrova", "\u738B\u5C0F\u660E\u7684\u6E38\u620F", "\u0639\u0644\u064A \u0645\u062D\u0645\u062F",
                              "Anna \U0001F98A"};

TextLook Look() {
    TextLook look;
    look.pixelSize = 30;
    look.wrap = false;
    return look;
}

// A new text each time: the name and a count, so that every picture is made anew.
void BM_NewText(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestDriver driver(540, 960);
    Graphics& g = *Graphics::current();
    const std::string name = kNames[state.range(0)];
    g.MeasureText(name, Look(), 0);   // fonts opened and fallbacks found before the clock runs
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.MeasureText(name + " " + std::to_string(++n), Look(), 0));
        if (n % 64 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 200; ++i) g.EndFrame();   // drops the pictures made, as frames do
            state.ResumeTiming();
        }
    }
}

// The same text again, as every frame asks for it.
void BM_KeptText(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestDriver driver(540, 960);
    Graphics& g = *Graphics::current();
    const std::string name = kNames[state.range(0)];
    g.MeasureText(name, Look(), 0);
    for (auto _ : state) benchmark::DoNotOptimize(g.MeasureText(name, Look(), 0));
}
}  // namespace

BENCHMARK(BM_NewText)->ArgName("latin/zh/ar/emoji")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeptText)->ArgName("latin/zh/ar/emoji")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
