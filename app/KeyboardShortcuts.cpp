#include "app/KeyboardShortcuts.h"

#include "engine/Application.h"
#include "engine/Keyboard.h"
#include "engine/Platform.h"
#include "engine/SceneManager.h"
#include "engine/UI.h"
#include "state/Ln_msg.h"

#include <string_view>

namespace qel {

namespace {
struct Shortcut {
    std::string_view key, scene, button;   // an empty scene: any scene
    // A panel of the scene that the button closes: the row counts only while it shows, and
    // the focus stays on the button, which opened it.
    std::string_view panel = {};
};

// The first row whose scene matches and whose button is showing and pressable wins.
constexpr Shortcut kShortcuts[] = {
    {"Escape", "Game01", "BtnBack"},
    {"Escape", "Menu01", "BtnContGame"},
    {"Escape", "Help01", "BtnMMenu"},
    {"Escape", "FeedBack01", "BtnMMenu"},
    {"Escape", "ImageSelect", "BtnBack"},
    {"Escape", "Stats", "BtnBack"},
    {"Escape", "MatchPlayer", "BtnListMatchs", "CanvasMatchsList"},
    {"Escape", "", "BtnMainMenu"},
    {"ctrl+n", "", "BtnNewGame"},
    {"ctrl+z", "Game01", "BtnUnDo"},
};

// Frames a pending press waits for its button (a scene load takes a few).
constexpr int kPendingFrames = 30;

engine::Button* ShownButton(std::string_view name) {
    engine::GameObject* o = engine::FindObject(name);
    if (!o || !o->activeInHierarchy()) return nullptr;
    auto* button = o->GetComponent<engine::Button>();
    return button && button->interactable ? button : nullptr;
}

bool Showing(std::string_view name) {
    engine::GameObject* o = engine::FindObject(name);
    return o && o->activeInHierarchy();
}

bool ListOpenInFocus() {
    engine::GameObject* focus = engine::ui::KeyboardFocus();
    auto* list = focus ? focus->GetComponent<engine::Dropdown>() : nullptr;
    return list && list->expanded();
}

bool PressShortcut(std::string_view key, const std::string& scene) {
    for (const Shortcut& s : kShortcuts) {
        if (s.key != key || (!s.scene.empty() && s.scene != scene)) continue;
        if (!s.panel.empty() && !Showing(s.panel)) continue;
        if (engine::Button* button = ShownButton(s.button)) {
            button->Click();
            if (!s.panel.empty()) engine::ui::FocusOn(button->gameObject());
            return true;
        }
    }
    return false;
}
}  // namespace

void KeyboardShortcuts::Install() {
    engine::GameObject& o = engine::CreateObject("KeyboardShortcuts");
    o.AddComponent<KeyboardShortcuts>();
    engine::DontDestroyOnLoad(o);
}

void KeyboardShortcuts::PressPending() {
    if (pending_.empty()) return;
    if (engine::Button* button = ShownButton(pending_)) {
        button->Click();
        pending_.clear();
    } else if (--pendingFrames_ <= 0) {
        pending_.clear();
    }
}

void KeyboardShortcuts::Update() {
    PressPending();
    if (engine::Keyboard::Take("ctrl+q") && engine::PlayerCanQuit()) engine::Quit();
    if (engine::Keyboard::Take("F11"))
        if (auto* app = engine::Application::current()) app->SetFullscreen(!app->fullscreen());
    if (Ln_msg::isShowMsg) return;   // the box takes Esc and Enter in its GUI pass
    if (ListOpenInFocus()) return;   // Esc closes the list, after the GUI pass
    const std::string scene = engine::SceneManager::ActiveSceneName();
    for (std::string_view key : {"Escape", "ctrl+z"})
        if (engine::Keyboard::Take(key)) PressShortcut(key, scene);
    if (engine::Keyboard::Take("ctrl+n") && !PressShortcut("ctrl+n", scene) && scene == "Game01") {
        // No New game button during a game: leave the board (it saves) and start one from
        // the one-player menu.
        if (PressShortcut("Escape", scene)) {
            pending_ = "BtnNewGame";
            pendingFrames_ = kPendingFrames;
        }
    }
}

}  // namespace qel
