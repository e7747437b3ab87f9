#pragma once
// The building blocks every menu scene is made of, so all menus share one look: a
// canvas that carries the click, full-window backgrounds, and buttons whose chosen
// state (not interactable) has a face of its own.
#include "engine/GameObject.h"
#include "engine/UI.h"
#include "state/Ln_GlMbr.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qel::menu {

// The pictures of a button: its normal face, the face while held and the face while it
// cannot be pressed, which for an option of a choice group means "this one is chosen".
// An empty name leaves that state to the engine (a darker tint of the normal face).
struct ButtonArt {
    std::string normal, pressed, disabled;
};
// The long captioned button.
ButtonArt CaptionArt();
// A square icon button: family, family_Pressed, family_Disabled.
ButtonArt IconArt(std::string_view family);
// An option tile of a choice group: family, and family_Sel for the chosen one.
ButtonArt ChoiceArt(std::string_view family);

// Kinds of faces for buttons without a picture family of their own: Wide is the long
// captioned button, Choice a captioned option tile (the chosen one glows), Round a round
// button, Panel a flat dark row.
enum class Face { Wide, Choice, Round, Panel };

inline constexpr engine::Color kCaptionColor{255, 255, 255, 255};
inline constexpr engine::Color kTitleColor{255, 244, 214, 255};
// The long captioned buttons keep the aspect of their picture.
inline constexpr engine::Vec2 kCaptionButtonSize{720, 210};

// The canvas with the audio source that plays the menus' click.
engine::GameObject& CreateMenuCanvas();
// The menus' background picture over the whole window.
engine::GameObject& CreateMenuBackground(engine::GameObject& canvas);
// The message box object every menu scene holds.
void CreateMessageBox();
// An image that always covers the whole window (the frame grows with its shape).
engine::GameObject& CreateFullFrameImage(engine::GameObject& parent, std::string name,
                                         std::shared_ptr<engine::Sprite> sprite, bool preserveAspect);
// A button with the given pictures and an audio source for the shared click.
engine::GameObject& CreateMenuButton(engine::GameObject& parent, std::string name, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Vec2 size, const ButtonArt& art,
                                     std::function<void()> onClick);
// A button with a face of the given kind, drawn at its size where it has no picture.
engine::GameObject& CreateMenuButton(engine::GameObject& parent, std::string name, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Vec2 size, Face face,
                                     std::function<void()> onClick);
// A caption centred on a button (or any control), inset from its edges.
engine::Text& CreateCaption(engine::GameObject& button, std::string name, std::string text, float fontSize);
// A picture centred on a button, inset from its edges, keeping its aspect.
engine::Image& CreateButtonPicture(engine::GameObject& button, std::string name,
                                   std::shared_ptr<engine::Sprite> sprite, float inset);
// A label on the canvas (section titles and the like).
engine::Text& CreateLabel(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size, std::string text, float fontSize);
// The game's logo as a button (it opens the home page); anchored to the top edge.
engine::GameObject& CreateTitleButton(engine::GameObject& parent, float top, float width,
                                      std::function<void()> onClick);
// A sprite made from a texture drawn in code.
std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> texture, std::string name);

// A menu's fields stay null for controls its scene does not build, so these accessors
// and setters let a null control pass.
engine::Button* ButtonOf(engine::GameObject& object);
engine::GameObject* ObjectOf(engine::Button* button);
void SetInteractable(engine::Button* button, bool interactable);
void SetLabel(engine::Text* label, const TextTable& table);

// Keeps a RectTransform the size of the whole (widened) canvas frame.
class FrameFitter : public engine::ComponentOf<FrameFitter, engine::Behaviour> {
public:
    engine::Vec2 margin{0, 0};   // kept free on each side
    float bottomReserve = 0;     // kept free below, for a row of buttons
    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
};

// A menu scene's start: the canvas with the background, and the menu's controller on an
// object of its own, told the canvas (whose audio source plays its clicks). The canvas is
// the controller's MenuCanvas.
template <class Controller>
Controller& CreateMenuController(std::string objectName) {
    engine::GameObject& canvas = CreateMenuCanvas();
    CreateMenuBackground(canvas);
    auto& controller = engine::CreateObject(std::move(objectName)).AddComponent<Controller>();
    controller.MenuCanvas = &canvas;
    return controller;
}

// The same with the game's title at the top (`top` px down, `width` wide): a button that
// opens the home page through the controller's onButtonTitle, kept where it has BtnUTitle.
template <class Controller>
Controller& CreateTitledMenuController(std::string objectName, float top, float width) {
    auto& controller = CreateMenuController<Controller>(std::move(objectName));
    auto& title = CreateTitleButton(*controller.MenuCanvas, top, width, [&controller] { controller.onButtonTitle(); });
    if constexpr (requires { controller.BtnUTitle; }) controller.BtnUTitle = ButtonOf(title);
    return controller;
}

}  // namespace qel::menu
