#pragma once
// Every scene of the game, registered with the engine by name.

namespace qel {

// Registers the builder of every scene with engine::SceneManager.
void RegisterAllScenes();

// The scene a run starts in, and the one an unknown scene name falls back to.
const char* FirstSceneName();

}  // namespace qel
