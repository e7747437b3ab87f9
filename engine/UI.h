#pragma once
// Screen-space UI controls. A Canvas object is the root; every UI object carries a
// RectTransform. Layout is in reference units of a 1080 x 1920 portrait frame that the
// canvas scales uniformly to the window (scale = min(W/1080, H/1920)); the frame is
// widened or heightened to the window's aspect, so anchors at an edge stay at that edge.
// Controls are drawn in hierarchy order (later on top); the topmost control under a
// press takes it before the world does.
#include "engine/GameObject.h"
#include "engine/Texture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas : public ComponentOf<Canvas> {
public:
    static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
    static float Scale();                  // screen pixels per reference unit
    static Vec2 FrameSize();               // the widened reference frame, in reference units
};

class RectTransform : public ComponentOf<RectTransform> {
public:
    Vec2 anchor{0.5f, 0.5f};   // point of the parent rect (fractions, from its top-left)
    Vec2 localPosition;        // offset of the pivot from the anchor point, reference units, y down
    Vec2 size{100, 100};       // reference units
    Vec2 pivot{0.5f, 0.5f};
    float rotation = 0;        // degrees, counter-clockwise on screen
    bool fillParent = false;   // covers the parent rect exactly (anchor, position, size unused)
    Rect ReferenceRect() const;    // in the canvas frame
    Rect ScreenRect() const;       // in screen pixels
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Image : public ComponentOf<Image> {
public:
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;   // shown instead of sprite when set
    Color color;
    bool preserveAspect = false;
    bool raycastTarget = false;               // takes presses (blocks the world beneath)
    const Sprite* ShownSprite() const;        // override, else sprite (a button's state sprite wins)
};

class Text : public ComponentOf<Text> {
public:
    std::string text;            // UTF-8, "\n" breaks lines
    float fontSize = 60;         // reference units
    Color color{30, 30, 30, 255};
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;            // wrap at the rect's width
    bool shrinkToFit = false;    // one line drawn smaller when it is wider than the rect
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

// Clickable; shows its Image on the same object. The state sprite replaces the image's
// sprite: disabled when not interactable, pressed while held. A disabled button without a
// disabled sprite is drawn dimmed.
class Button : public ComponentOf<Button> {
public:
    bool interactable = true;
    // False for a button that Tab and the arrows pass over (a logo that only opens a page).
    bool keyboardStop = true;
    std::function<void()> onClick;
    SpriteState spriteState;
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };
    State CurrentState() const;
    void Click();                // what a completed press does: onClick when interactable and active
private:
    friend class UISystem;
    bool pressed_ = false;
};

class InputField : public ComponentOf<InputField> {
public:
    std::string text;
    std::string placeholder;
    bool interactable = true;
    // A password: drawn as one dot per character while true.
    bool masked = false;
    float fontSize = 56;
    std::function<void(const std::string&)> onValueChanged;
    bool focused() const { return focused_; }
    void SetText(std::string value);        // calls onValueChanged when it changes
private:
    friend class UISystem;
    bool focused_ = false;
};

class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    std::function<void(float)> onValueChanged;
    float value() const { return value_; }
    void SetValue(float v);                  // clamps, calls onValueChanged when it changes
    void SetValueWithoutNotify(float v);
private:
    float value_ = 0;
};

class Dropdown : public ComponentOf<Dropdown> {
public:
    std::vector<std::string> options;
    bool interactable = true;
    float fontSize = 56;
    std::function<void(int)> onValueChanged;
    int value() const { return value_; }
    void SetValue(int v);                    // calls onValueChanged when it changes
    void SetValueWithoutNotify(int v);
    bool expanded() const { return expanded_; }
private:
    friend class UISystem;
    int value_ = 0;
    bool expanded_ = false;
};

namespace ui {
// Builders used by scene files. Each makes a child object of parent with a RectTransform.
GameObject& CreateCanvas(std::string name = "Canvas");
GameObject& CreateImage(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, std::shared_ptr<Sprite> sprite);
GameObject& CreateText(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, std::string text, float fontSize);
// A button with an Image (sprite) and, when caption is not empty, a child Text named name + "Text".
GameObject& CreateButton(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, std::shared_ptr<Sprite> sprite, std::function<void()> onClick, std::string caption = "");
GameObject& CreateInputField(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);
GameObject& CreateSlider(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);
GameObject& CreateDropdown(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, std::vector<std::string> options);

// The button the keyboard focus ring is on (Tab, arrows), nullptr when no ring shows; a
// scene with keys of its own hides the ring when the player turns to those.
GameObject* KeyboardFocus();
void HideKeyboardFocus();
// The ring goes on this control (a key pressed it, or closed what it opened).
void FocusOn(GameObject& control);
}  // namespace ui

}  // namespace engine
