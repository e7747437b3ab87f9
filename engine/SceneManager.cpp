// Scenes: the registry of builders by name, loads at once or in the background, and the
// end-of-frame step that builds the next scene.
#include "engine/SceneManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/internal/UISystem.h"
#include "engine/internal/World.h"
#include <utility>

namespace engine {

void World::RegisterScene(std::string name, SceneManager::Builder build) {
    scenes_[std::move(name)] = std::move(build);
}

bool World::SceneExists(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

void World::RequestScene(std::string_view name) {
    if (!SceneExists(name)) {
        Log("LoadScene: there is no scene named '{}'", name);
        return;
    }
    // Only the last request of a frame counts, since a later name overwrites an earlier one. The
    // scene itself is built in ProcessSceneLoad.
    pendingScene_ = std::string(name);
    UISystem::Get().SceneRequested(activeScene_);
}

std::shared_ptr<AsyncOperation> World::RequestSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = std::string(name);
    if (!SceneExists(name)) {
        Log("LoadSceneAsync: there is no scene named '{}'", name);
        // Finished at once and never queued, so a caller waiting on isDone() does not wait for a
        // scene that cannot come.
        op->done_ = true;
        return op;
    }
    asyncOps_.push_back(op);
    UISystem::Get().SceneRequested(activeScene_);
    return op;
}

// Waiting operations are marked done although no scene was built for them, which ends the wait of
// whoever still holds one.
void World::DropSceneLoads() {
    pendingScene_.clear();
    for (auto& op : asyncOps_) op->done_ = true;
    asyncOps_.clear();
}

void World::BuildScene(const std::string& name) {
    // Kept objects' children of destroyed parents stay alive as roots.
    for (GameObject* o : Snapshot())
        if (o->keepOnLoad_ && o->transform.parent() && !IsKept(*o->transform.parent())) Reparent(*o, nullptr);
    for (GameObject* o : Snapshot())
        if (!o->transform.parent() && !IsKept(*o)) DestroyNow(*o);
    Compact();
    const std::string from = std::exchange(activeScene_, name);
    // The counter is lowered on the throwing path too, so a failed builder does not leave it
    // raised. AwakePending runs once the builder has returned and the whole scene exists.
    ++deferAwake_;
    try {
        scenes_.at(name)();
    } catch (...) {
        --deferAwake_;
        throw;
    }
    --deferAwake_;
    AwakePending();
    // Start the new scene before its first picture is drawn.
    RunStarts();
    UISystem::Get().SceneBuilt(from, name);
    Resources::ReleaseUnused();
}

// Builds at most one scene per call. The first queued operation that allows activation wins over a
// plain LoadScene request, and that request is then dropped.
bool World::ProcessSceneLoad() {
    std::string next;
    for (auto& op : asyncOps_) {
        op->progress_ = 0.9f;   // "loaded": activation may still be held back
        if (op->allowSceneActivation && next.empty()) next = op->scene_;
    }
    if (!next.empty()) {
        // Operations for the same scene finish together: of three waiting for "Game", one with
        // allowSceneActivation off stays queued and the other two become done.
        std::erase_if(asyncOps_, [&](auto& op) {
            if (op->scene_ != next || !op->allowSceneActivation) return false;
            op->done_ = true;
            return true;
        });
    } else if (!pendingScene_.empty()) {
        next = pendingScene_;
    }
    if (next.empty()) return false;
    // Cleared before the build, so a scene requested by the builder or by a starting object
    // survives until the next call.
    pendingScene_.clear();
    BuildScene(next);
    return true;
}

namespace SceneManager {
void Register(std::string name, Builder build) { World::Get().RegisterScene(std::move(name), std::move(build)); }
bool Exists(std::string_view name) { return World::Get().SceneExists(name); }
void LoadScene(std::string_view name) { World::Get().RequestScene(name); }
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) { return World::Get().RequestSceneAsync(name); }
std::string ActiveSceneName() { return World::Get().activeScene(); }
}  // namespace SceneManager

}  // namespace engine
