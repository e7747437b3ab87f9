#include "scenes/Scenes.h"

#include "engine/SceneManager.h"

namespace qel {

// One line per scene; each Build… function lives in the scene's own file.
void RegisterAllScenes() {
}

const char* FirstSceneName() {
    for (const char* name : {"StartMenu", "Game01"})
        if (engine::SceneManager::Exists(name)) return name;
    return "Showcase";
}

}  // namespace qel
