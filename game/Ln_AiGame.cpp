// Game start, undo and the saved game of Ln_Ai. They drive the play screen's piece
// registry and controller, so they live in the game library.
#include "ai/QELAI.h"
#include "ai/QelAiLevel.h"
#include "state/QelPlayerRecord.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "game/LnGameMain.h"
#include "game/QELUIDominos.h"
#include "game/SavedGameText.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/StoreMessages.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace qel {

namespace {

constexpr const char* kGameListKey = "GameList";

// A restored domino must cover two neighbouring free cells of the board; anything else
// can only come from a damaged text and would put the board and the pieces out of step.
std::string WhyNotRestorable(const QELDomino& d, const std::shared_ptr<QELDomino>& domino) {
    const int N = Ln_GlMbr::BoardSizeX;
    const auto inside = [N](int row, int col) { return row >= 0 && col >= 0 && row < N && col < N; };
    if (!inside(d.Row0, d.Col0) || !inside(d.RowX, d.ColX)) return "a half lies outside the board";
    if (std::abs(d.Row0 - d.RowX) + std::abs(d.Col0 - d.ColX) != 1) return "its halves are not neighbours";
    if (!Ln_Ai::curCells->IsSetDomino(domino)) return "a cell is already taken";
    return {};
}

// The original text of a damaged saved game is kept under a key of its own, so the next
// save (which writes only what could be restored) does not destroy it. Each damaged text
// takes the first free key: an earlier copy is never replaced, nor kept twice.
std::string KeepDamagedSavedGame(const std::string& text) {
    constexpr std::string_view kKeptKey = "GameListDamaged";
    for (int n = 1;; ++n) {
        std::string key = n == 1 ? std::string(kKeptKey) : fmt::format("{}{}", kKeptKey, n);
        if (!engine::PlayerPrefs::HasKey(key)) {
            engine::PlayerPrefs::SetString(key, text);
            return key;
        }
        if (engine::PlayerPrefs::GetString(key) == text) return key;
    }
}

void RefreshTurnIndicator(LnGameMain* game) {
    if (game) game->SetXorO();
}

}  // namespace

void Ln_Ai::InitCurCells() {
    curCells = std::make_shared<QELCells>(Ln_GlMbr::BoardSizeX, Ln_GlMbr::BoardSizeX, QelRuleType::Free);
}

void Ln_Ai::NewGame() {
    isGameOver = false;
    isGameOverTime = false;
    isWinX = false;
    isWin0 = false;
    isGameDrawn = false;
    if (LnGm && LnGm->EndLineObj) LnGm->EndLineObj->SetActive(false);
    if (!curCells) InitCurCells();
    QELUIDominos::SetSize(Ln_GlMbr::BoardSize / 2 + 1);
    curCells->ResetCells();
    if (Ln_GlMbr::isUseAI)
        curAI = MakeQelAi(QelAiLevelFromNumber(QelPlayerRecord::Strength()), Ln_GlMbr::isAI_X, curCells);
    LnGameMain::isAIStep = Ln_GlMbr::isAI_X;
    RefreshTurnIndicator(LnGm);
    Ln_GlMbr::OrienDomino = 0;
}

// A two-player game is never saved and never touches the saved one-player game: a look
// at a LAN or online game must not erase the unfinished game against the computer.
void Ln_Ai::SaveGame() {
    SaveOption();
    if (Ln_GlMbr::isUseNet) return;
    std::string text;
    if (curCells && !isGameOver) {
        for (const auto& d : curCells->DominoList()) {
            if (!d) continue;
            text += FormatSavedDomino({d->NumMove, d->Col0, d->ColX, d->Row0, d->RowX, std::string(QelDominoTypeName(d->Owner))});
        }
    }
    engine::PlayerPrefs::SetString(kGameListKey, text);
    StoreMessages::Save();
}

bool Ln_Ai::LoadGame() {
    NewGame();
    const std::string text = engine::PlayerPrefs::GetString(kGameListKey, "");
    if (text.empty()) return true;

    const SavedGameParse parsed = ParseSavedGame(text);
    std::size_t restored = 0;
    std::string damage = parsed.damage.value_or("");
    std::size_t damagedRecord = parsed.damagedRecord;
    for (const SavedDominoRecord& r : parsed.records) {
        auto domino = std::make_shared<QELDomino>(r.NumMove, r.Col0, r.Row0, r.Owner, r.ColX, r.RowX);
        if (std::string why = WhyNotRestorable(*domino, domino); !why.empty()) {
            damage = why;
            damagedRecord = restored + 1;
            break;
        }
        QELUIDominos::AddDomino(domino, -1);
        if (!curCells->AddDomino(domino)) {   // refused by the board: take the piece back too
            QELUIDominos::RmvLastDomino();
            damage = "the board refused it";
            damagedRecord = restored + 1;
            break;
        }
        QELUIDominos::SetIsSelLastDomino(false);
        QELUIDominos::SetSelDomino();
        isUnDo = true;
        ++restored;
    }
    if (!damage.empty()) {
        const std::string keptUnder = KeepDamagedSavedGame(text);
        engine::Log("Saved game damaged at domino {}: {}; the {} dominoes before it are restored, the original "
                    "record is kept under \"{}\"",
                    damagedRecord, damage, restored, keptUnder);
        Ln_msg::msgBox(StoreMessages::DamagedSavedGame(restored, keptUnder));
    }
    RefreshTurnIndicator(LnGm);
    LnGameMain::isAIStep = false;
    return false;
}

void Ln_Ai::OnUndo() {
    const auto takeBackNewest = []() -> bool {
        const auto domino = QELUIDominos::GetLastDomino();
        if (!domino) return false;
        QELUIDominos::RmvLastDomino();
        curCells->RemoveDomino(domino);
        QELUIDominos::SetIsSelLastDomino(false);
        // With the registry emptied there is no piece whose deselection passes the turn;
        // an empty board always has X to move.
        if (QELUIDominos::LastNum == 0) QELUIDominos::isNextDominoX = true;
        return true;
    };
    if (QELUIDominos::LastNum <= 1 || !QELUIDominos::GetLastDomino() || !curCells) {
        isUnDo = false;
        return;
    }
    takeBackNewest();
    if (Ln_GlMbr::isUseAI && !takeBackNewest()) isUnDo = false;
    QELUIDominos::SetSelDomino();
    RefreshTurnIndicator(LnGm);
}

}  // namespace qel
