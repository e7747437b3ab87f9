// One frame of the play screen (frame step and drawing) with a 25 x 25 board and 300
// pieces, headless at 1080 x 1920, with a pulsing candidate so that every frame changes.
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "game/QELUIDominos.h"
#include "bench/support/BenchPlay.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_GameFrame25With300Pieces(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "qel-game-bench-prefs.json";
    engine::PlayerPrefs::SetPath(prefs);
    engine::ManualClock clock;
    engine::SetClock(&clock);
    {
        engine::TestDriver driver(1080, 1920);
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        bench::LoadPlayScreenWithCandidate();
        state.counters["pieces"] = qel::QELUIDominos::LastNum;
        for (auto _ : state) {
            driver.app().RequestRedraw();
            driver.RunFrames(1);
        }
    }
    engine::SetClock(nullptr);
    std::filesystem::remove(prefs);
}
BENCHMARK(BM_GameFrame25With300Pieces)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
