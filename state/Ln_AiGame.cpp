// Game start, undo and the saved game of Ln_Ai: the face of the game session. Each
// operation changes the session and tells the screen (LnGm) to draw it.
#include "ai/QELAI.h"
#include "ai/QelAiLevel.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "rules/QELCells.h"
#include "rules/QELDomino.h"
#include "session/ComputerOpponent.h"
#include "session/GameSession.h"
#include "session/SavedGameText.h"
#include "state/GameView.h"
#include "state/LnGameMainState.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"
#include "state/Ln_msg.h"
#include "state/QelPlayerRecord.h"
#include "state/StoreMessages.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

namespace qel {

namespace {

constexpr const char* kGameListKey = "GameList";

// A restored domino must cover two neighbouring free cells of the board; anything else
// can only come from a damaged text and would put the board and the pieces out of step.
std::string WhyNotRestorable(const QELDomino& d) {
    const int N = Ln_Ai::curSession->BoardSide();
    const auto inside = [N](int row, int col) { return row >= 0 && col >= 0 && row < N && col < N; };
    if (!inside(d.Row0, d.Col0) || !inside(d.RowX, d.ColX)) return "a half lies outside the board";
    if (std::abs(d.Row0 - d.RowX) + std::abs(d.Col0 - d.ColX) != 1) return "its halves are not neighbours";
    if (!Ln_Ai::curSession->CanLay(d)) return "a cell is already taken";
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

void ShowSession(GameView* view) {
    if (view) view->ShowSession();
}

}  // namespace

void Ln_Ai::InitCurCells() {
    curSession = std::make_shared<GameSession>(Ln_GlMbr::BoardSizeX);
    curCells = curSession->OwnBoard();
}

void Ln_Ai::NewGame() {
    isGameOver = false;
    isGameOverTime = false;
    isWinX = false;
    isWin0 = false;
    isGameDrawn = false;
    if (!curSession) InitCurCells();
    if (LnGm) LnGm->ShowNewGame();
    // A network game's next game is the host's: the session follows it when it comes.
    if (!curSession->IsNetwork()) curSession->NewGame();
    if (Ln_GlMbr::isUseAI && !curSession->IsNetwork()) {
        curAI = MakeQelAi(QelAiLevelFromNumber(QelPlayerRecord::Strength()), Ln_GlMbr::isAI_X, curCells);
        curSession->SetOpponent(std::make_unique<ComputerOpponent>(curAI), Ln_GlMbr::isAI_X ? Side::X : Side::O);
    }
    LnGameMainState::isAIStep = Ln_GlMbr::isAI_X;
    ShowSession(LnGm);
    Ln_GlMbr::OrienDomino = 0;
}

// A two-player game is never saved and never touches the saved one-player game: a look
// at a LAN or online game must not erase the unfinished game against the computer.
void Ln_Ai::SaveGame() {
    SaveOption();
    if (Ln_GlMbr::isUseNet) return;
    std::string text;
    if (curSession && !isGameOver) {
        for (const auto& d : curSession->Dominoes()) {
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
        std::string why = WhyNotRestorable(*domino);
        if (why.empty() && !curSession->Restore(domino)) why = "the board refused it";
        if (!why.empty()) {
            damage = why;
            damagedRecord = restored + 1;
            break;
        }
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
    ShowSession(LnGm);
    LnGameMainState::isAIStep = false;
    return false;
}

// Against the computer its reply and the person's move before it both go; a lone domino
// is never taken back.
void Ln_Ai::OnUndo() {
    if (!curSession || curSession->MoveCount() <= 1) {
        isUnDo = false;
        return;
    }
    curSession->TakeBack();
    if (Ln_GlMbr::isUseAI && !curSession->TakeBack()) isUnDo = false;
    ShowSession(LnGm);
}

}  // namespace qel
