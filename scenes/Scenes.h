#pragma once
// Every scene of the game, registered with the engine by name.

namespace qel {

// Registers the builder of every scene with engine::SceneManager.
void RegisterAllScenes();

// The scene a run starts in: the start menu once it exists.
const char* FirstSceneName();

}  // namespace qel
