#pragma once
// The live objects, the scene registry and the per-frame object steps. One world exists
// for the whole process, so object services also work in tests without an Application.
#include "engine/GameObject.h"
#include "engine/SceneManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World {
public:
    static World& Get();

    GameObject& Create(std::string name, GameObject* parent);
    GameObject& Instantiate(const GameObject& templ, Vec3 position, float rotation);
    void ScheduleDestroy(GameObject& object, float delaySeconds);
    static void Reparent(GameObject& child, GameObject* parent);
    static void Keep(GameObject& object) { object.keepOnLoad_ = true; }
    static void OnAttached(GameObject& object, Behaviour* behaviour);
    static void OnActivated(GameObject& object);
    GameObject* Find(std::string_view name) const;

    // Frame steps, in the order the Application calls them.
    void RunStarts();
    void RunUpdates();
    void RunGUI();
    void RunPause(bool paused);
    void ProcessDestroys(double now);
    bool ProcessSceneLoad();            // true when a scene was built
    void DestroyAll();                  // quit: every object, kept or not

    // Scenes.
    void RegisterScene(std::string name, SceneManager::Builder build);
    bool SceneExists(std::string_view name) const;
    void RequestScene(std::string_view name);
    std::shared_ptr<AsyncOperation> RequestSceneAsync(std::string_view name);
    // Quit: loads asked for and not yet done are dropped, so they cannot happen in the
    // next application of the same process (a test's next program).
    void DropSceneLoads();
    const std::string& activeScene() const { return activeScene_; }

    // Live objects in creation order (destroyed ones are dropped at the end of a step).
    const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> Snapshot() const;

    bool quitRequested = false;
    bool keepAwakeAsked = false;    // this frame, by KeepScreenAwakeThisFrame
    bool screenKeptAwake = false;   // the frame loop's decision, applied to the window

private:
    World() = default;
    void DestroyNow(GameObject& object);
    void Compact();
    void AwakePending();
    static void AwakeTree(GameObject& object);
    static bool IsKept(const GameObject& object);
    void BuildScene(const std::string& name);
    static void ResetLifecycle(GameObject& copy);
    GameObject& CopyTree(const GameObject& templ, GameObject* parent);

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::map<std::string, SceneManager::Builder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncOps_;
    int deferAwake_ = 0;   // > 0 while a scene is built or a template copied
    bool dirty_ = false;   // destroyed objects wait to be dropped
};

}  // namespace engine
