#include "bench/support/BenchPlay.h"

#include "engine/SceneManager.h"
#include "engine/Application.h"
#include "game/LnGameMain.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "scenes/Scenes.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <memory>

namespace bench {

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

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine::Application::current()->RunFrame();
}
}  // namespace

void LoadPlayScreenWithCandidate() {
    static bool registered = false;
    if (!registered) qel::RegisterAllScenes();
    registered = true;
    SetUpStatics();
    engine::SceneManager::LoadScene("Game01");
    RunFrames(2);
    LayPieces(299);
    qel::Ln_GlMbr::OrienDomino = 1;
    qel::Ln_GlMbr::LnGm->OnLButtonDown(24 * 25 + 12);   // the candidate, in the free top row
    RunFrames(3);
}

}  // namespace bench
