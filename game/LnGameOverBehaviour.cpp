/*
 * Clicking the object clears the game-over flag and raises the new-game flag before the play scene
 * loads.
 */
#include "game/LnGameOverBehaviour.h"

#include "engine/SceneManager.h"
#include "game/LnGameMain.h"
#include "state/Ln_Ai.h"

namespace qel {

void LnGameOverBehaviour::OnPointerClick() {
    Ln_Ai::isGameOver = false;
    LnGameMain::isNewGame = true;
    engine::SceneManager::LoadScene("Game01");
}

}  // namespace qel
