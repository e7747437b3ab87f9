/*
 * Links each scene name to the function that builds it, so that a scene can be opened by its name.
 * Registering hands over the functions without calling them, so no scene is built at that point.
 * It has to happen before the first scene is opened, and the starting name must be one of those
 * registered.
 */
#include "scenes/Scenes.h"

#include "engine/SceneManager.h"
#include "scenes/FeedBack01.h"
#include "scenes/Help01.h"
#include "scenes/ImageSelect.h"
#include "scenes/MatchPlayer.h"
#include "scenes/Menu01.h"
#include "scenes/NetPlayer.h"
#include "scenes/OnePlayer.h"
#include "scenes/StartMenu.h"
#include "scenes/Stats.h"
#include "scenes/Game01.h"

namespace qel {

// One line per scene; each Build… function lives in the scene's own file.
void RegisterAllScenes() {
    engine::SceneManager::Register("StartMenu", BuildStartMenu);
    engine::SceneManager::Register("OnePlayer", BuildOnePlayer);
    engine::SceneManager::Register("Menu01", BuildMenu01);
    engine::SceneManager::Register("Help01", BuildHelp01);
    engine::SceneManager::Register("FeedBack01", BuildFeedBack01);
    engine::SceneManager::Register("ImageSelect", BuildImageSelect);
    engine::SceneManager::Register("Game01", BuildGame01);
    engine::SceneManager::Register("NetPlayer", BuildNetPlayer);
    engine::SceneManager::Register("MatchPlayer", BuildMatchPlayer);
    engine::SceneManager::Register("Stats", BuildStats);
}

// A string literal lives as long as the program, so callers may keep this pointer.
const char* FirstSceneName() { return "StartMenu"; }

}  // namespace qel
