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

    // The world object whose collider is topmost (highest z) under a screen point.
    static GameObject* HitWorld(Vec2 screen);

private:
    enum class Kind { None, Gui, Ui, World, Blocked };
    struct Target {
        Kind kind = Kind::None;
        ObjectRef object;
        int option = -1;     // a drop-down's list row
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
};

}  // namespace engine
