#pragma once
// Lays out, draws and routes presses to the screen-space UI controls, and routes the
// presses the UI does not take to the GUI rectangles and world colliders.
#include "engine/UI.h"
#include "engine/internal/Hasher.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Graphics;

class UISystem {
public:
    static UISystem& Get();

    struct Node {
        GameObject* object;
        RectTransform* rect;
        Rect screen;
    };
    // The visible controls in drawing order (later on top).
    std::vector<Node> Collect() const;
    void Draw(Graphics& graphics, const std::vector<Node>& nodes) const;
    void Hash(Hasher& hash, const std::vector<Node>& nodes) const;

    // Presses of this frame (after input::BeginFrame), in the documented priority:
    // GUI rectangles of the previous pass, then UI controls topmost first, then world colliders.
    void DispatchPointers();
    void TypeText(std::string_view utf8);
    void Backspace();
    void Unfocus();
    InputField* focusedField() const;
    void Reset();

    // Keyboard focus over the visible, interactable controls (after every Update and GUI
    // pass, so a behaviour or a dialog takes its keys first): Tab and Shift+Tab go through
    // them in reading order, the arrows to the nearest one that way, Enter or Space acts as
    // a tap on the one in focus (press, open the list, start typing). In an open list Up and
    // Down choose and Enter or Esc close it; on a slider Left and Right move it. The focus
    // ring shows from the first such key until a pointer press.
    void DispatchKeys(const std::vector<Node>& nodes);
    GameObject* keyboardFocus() const;   // nullptr when no ring shows
    void HideKeyboardFocus();
    void FocusOn(GameObject& control);
    void DrawFocus(Graphics& graphics, const std::vector<Node>& nodes) const;
    void HashFocus(Hasher& hash) const;

    // The way back through the screens: a button whose own press asks for another scene
    // opened it; coming back to the scene it stood in, the focus is on that button again
    // (the ring shows when the player uses the keyboard). Every screen of the way is kept
    // once: going back to one drops the screens opened after it.
    void Clicking(const GameObject* button) { clicking_ = button; }
    const GameObject* clicking() const { return clicking_; }
    void SceneRequested(const std::string& from);
    void SceneBuilt(const std::string& from, const std::string& to);

    // The world object whose collider is topmost (highest z) under a screen point.
    static GameObject* HitWorld(Vec2 screen);

private:
    enum class Kind { None, Gui, Ui, World, Blocked };
    struct Target {
        Kind kind = Kind::None;
        ObjectRef object;
        int option = -1;     // a drop-down's list row
        // A button that could not be pressed when the press began: its release does
        // nothing even if the button came to life meanwhile.
        bool refused = false;
    };
    Target HitTest(Vec2 screen, const std::vector<Node>& nodes) const;
    void Press(long long finger, Vec2 p, const std::vector<Node>& nodes);
    void Hold(long long finger, Vec2 p, const std::vector<Node>& nodes);
    void Release(long long finger, Vec2 p, const std::vector<Node>& nodes);
    void Cancel(long long finger);
    void Activate(const Target& target);
    static std::vector<Rect> ListRows(const Node& dropdown);

    std::map<long long, Target> presses_;
    ObjectRef focused_;
    ObjectRef keyFocus_;
    bool keyFocusShown_ = false;
    bool keysUsed_ = false;   // the last thing the player used was a key, not a pointer

    struct Opening {
        std::string scene;    // the screen it was opened from
        std::string opener;   // the button pressed there; empty when no button asked
    };
    const GameObject* clicking_ = nullptr;   // the button whose handler runs now
    std::string requestedBy_;                // the button that asked for the scene to come
    std::vector<Opening> trail_;
};

}  // namespace engine
