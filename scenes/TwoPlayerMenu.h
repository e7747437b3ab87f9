#pragma once
// What the two two-player scenes ("NetPlayer", "MatchPlayer") have in common: the menu
// canvas with its click, the background, the three option groups, Play and Main menu, the
// message box, and the controller bound to them. Each scene adds its connection controls.
#include "engine/Math.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Text;
class InputField;
struct Sprite;
}

namespace qel {

class LNNetMan;

namespace twoplayer {

// Layout positions are given from the top-left of the 1080 x 1920 reference frame and
// anchored at the frame's centre, so the menu stays centred in any window shape.
engine::Vec2 At(float x, float y);

struct Menu {
    engine::GameObject* canvas = nullptr;
    LNNetMan* controller = nullptr;
};

// Builds the shared part of the scene and returns its canvas and controller; the scene
// then adds its connection controls.
Menu BuildCommon();

// Scene-building helpers shared by the two scenes. Positions name the control's centre,
// measured from the top-left of the reference frame.
engine::Text& MakeLabel(engine::GameObject& parent, std::string name, engine::Vec2 topLeftCentre, engine::Vec2 size,
                        std::string text, float fontSize);
// The scene's two connection buttons side by side, their centres `y` from the top: each a
// button with an arrow icon at its left and a label beside it, named "Btn" + key, "BtnIcon"
// + key and "Text" + key ("NetHost", "NetClient", "NetMatch", "ListMatchs"), kept in the
// controller's fields and clicking into its handler.
void MakeArrowButtons(engine::GameObject& parent, LNNetMan& controller, float y, std::string_view leftKey,
                      std::string_view rightKey);
// A text field with its title standing to its left, kept in the controller's fields; the
// title is the field's child so it shows and hides with it.
void MakeTitledField(engine::GameObject& parent, LNNetMan& controller, std::string name, std::string titleName,
                     float y, engine::InputField* LNNetMan::*field, engine::Text* LNNetMan::*title);
// Makes a field a password: dots while it is typed, and a small eye button at the field's
// right end ("BtnShowPassword", the field's child) that shows the text and hides it again.
void MakePasswordField(engine::InputField& field);

}  // namespace twoplayer
}  // namespace qel
