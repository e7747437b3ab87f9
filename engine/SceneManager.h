#pragma once
// Scenes are registered by name with a function that builds their objects. Loading a
// scene destroys every object not kept with DontDestroyOnLoad and then builds the new
// one; a load asked for during a frame takes effect at the end of that frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AsyncOperation {
public:
    bool allowSceneActivation = true;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.f : progress_; }
private:
    friend class World;
    bool done_ = false;
    float progress_ = 0;
    std::string scene_;
};

namespace SceneManager {
using Builder = std::function<void()>;
void Register(std::string name, Builder build);
bool Exists(std::string_view name);
// An unknown name writes one log line and nothing changes.
void LoadScene(std::string_view name);
// Loads in the background and activates when done (if allowSceneActivation).
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
std::string ActiveSceneName();
}  // namespace SceneManager

}  // namespace engine
