// One frame of the play screen (frame step and drawing) with a 25 x 25 board and 300
// pieces, headless at 1080 x 1920, with a pulsing candidate so that every frame changes.
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "game/LnGameMain.h"
#include "game/MainCameraBehaviour.h"
#include "game/QELUIDominos.h"
#include "rules/QELCells.h"
#include "scenes/Scenes.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "rules/QELDomino.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void SetUpStatics() {
    using namespace qel;
    LnGameMain::isLoadApp = false;
    LnGameMain::isNewGame = true;
    LnGameMain::isAudioPlay = false;
    Ln_GlMbr::BoardSizeX = 25;
    Ln_GlMbr::BoardSize = 625;
    Ln_GlMbr::isUseAI = false;
    Ln_GlMbr::isUseNet = false;
    Ln_GlMbr::isAI_X = false;
    Ln_Ai::CurTema = 1;
    Ln_Ai::UnitType = 1;
}

// Standing dominoes column by column, rows 0 … 23: 300 fit, row 24 stays free.
void LayPieces(int count) {
    using namespace qel;
    for (int i = 0; i < count; ++i) {
        const int column = i / 12, row = 2 * (i % 12);
        auto d = std::make_shared<QELDomino>(0, QelDominoType::None);
        d->SetDominoByiCell(row * 25 + column, 3 + i % 2);
        Ln_GlMbr::LnGm->SetNewDomino(d);
    }
    // Keep the game open so the frame step runs its full path.
    Ln_Ai::isGameOver = false;
}

void BM_GameFrame25With300Pieces(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "qel-game-bench-prefs.json";
    engine::PlayerPrefs::SetPath(prefs);
    engine::ManualClock clock;
    engine::SetClock(&clock);
    {
        engine::TestDriver driver(1080, 1920);
        engine::Resources::SetSearchPaths({QEL_ASSET_DIR});
        qel::RegisterAllScenes();
        SetUpStatics();
        driver.LoadScene("Game01");
        LayPieces(299);
        qel::Ln_GlMbr::OrienDomino = 1;
        qel::Ln_GlMbr::LnGm->OnLButtonDown(24 * 25 + 12);   // the candidate, in the free top row
        driver.RunFrames(3);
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
