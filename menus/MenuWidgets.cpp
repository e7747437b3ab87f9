/*
 * Builds the canvas, backgrounds, buttons, captions and labels that menu scenes are put together
 * from. The Create functions make an object through engine::ui, then set the colours, state faces,
 * click source or fitter on its components and return a reference to it. A button's faces come
 * either from named pictures or from DrawnFaceSprite, depending on the overload. Captions and
 * pictures on a button take their size from its RectTransform at the time of the call, so the
 * button must have its final size before they are added.
 */
#include "menus/MenuWidgets.h"

#include "engine/Audio.h"
#include "engine/Resources.h"
#include "menus/ButtonFaces.h"
#include "state/Ln_msg.h"

#include <cmath>

namespace qel::menu {

namespace {

constexpr std::string_view kClickClip = "click";

// The canvas and the buttons made here each get a source of their own, so the click can be played
// from either object.
void AddClickSource(engine::GameObject& object) {
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = engine::Resources::LoadAudioClip(kClickClip);
}

// An empty name gives a null sprite without a lookup; that is how a ButtonArt leaves a state
// without a picture.
std::shared_ptr<engine::Sprite> SpriteNamed(const std::string& name) {
    return name.empty() ? nullptr : engine::Resources::LoadSprite(name);
}

}  // namespace

ButtonArt CaptionArt() { return {"Btn_Caption_Normal", "Btn_Caption_Pressed", "Btn_Caption_Disabled"}; }

ButtonArt IconArt(std::string_view family) {
    const std::string f(family);
    return {f, f + "_Pressed", f + "_Disabled"};
}

// An option has no face for being held, and its disabled face is the chosen one: "Tile" gives
// "Tile", "" and "Tile_Sel".
ButtonArt ChoiceArt(std::string_view family) {
    const std::string f(family);
    return {f, "", f + "_Sel"};
}

engine::GameObject& CreateMenuCanvas() {
    engine::GameObject& canvas = engine::ui::CreateCanvas("MenuCanvas");
    AddClickSource(canvas);
    return canvas;
}

engine::GameObject& CreateMenuBackground(engine::GameObject& canvas) {
    // The aspect is not preserved, so the picture fills the window at any shape instead of leaving
    // bars.
    return CreateFullFrameImage(canvas, "Background", engine::Resources::LoadSprite("Bg_Menu"), false);
}

void CreateMessageBox() { engine::CreateObject("MessageBox").AddComponent<Ln_msg>(); }

// Positions count downwards, so the negative offset moves the centre up by half the reserve, which
// keeps the top edge in place and frees the space below. A 1080 x 1920 frame with a reserve of 230
// and no margin gives a size of 1080 x 1690, centred 115 above the middle. Running it on each
// Update picks up a new window size or a changed reserve.
void FrameFitter::Fit() {
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
        const engine::Vec2 frame = engine::Canvas::FrameSize();
        rect->anchor = {0.5f, 0.5f};
        rect->pivot = {0.5f, 0.5f};
        rect->localPosition = {0, -bottomReserve / 2};
        rect->size = {frame.x - 2 * margin.x, frame.y - 2 * margin.y - bottomReserve};
    }
}

engine::GameObject& CreateFullFrameImage(engine::GameObject& parent, std::string name,
                                         std::shared_ptr<engine::Sprite> sprite, bool preserveAspect) {
    // The frame size passed here is just the starting value; the FrameFitter added below takes
    // over from its first Fit.
    engine::GameObject& object =
        engine::ui::CreateImage(parent, std::move(name), {0.5f, 0.5f}, {0, 0}, engine::Canvas::FrameSize(), std::move(sprite));
    object.GetComponent<engine::Image>()->preserveAspect = preserveAspect;
    object.AddComponent<FrameFitter>();
    return object;
}

engine::GameObject& CreateMenuButton(engine::GameObject& parent, std::string name, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Vec2 size, const ButtonArt& art,
                                     std::function<void()> onClick) {
    engine::GameObject& object = engine::ui::CreateButton(parent, std::move(name), anchor, position, size,
                                                          SpriteNamed(art.normal), std::move(onClick));
    auto* button = object.GetComponent<engine::Button>();
    // Null where the name is empty, as with the title's pressed and disabled faces.
    button->spriteState.pressedSprite = SpriteNamed(art.pressed);
    button->spriteState.disabledSprite = SpriteNamed(art.disabled);
    AddClickSource(object);
    return object;
}

engine::GameObject& CreateMenuButton(engine::GameObject& parent, std::string name, engine::Vec2 anchor,
                                     engine::Vec2 position, engine::Vec2 size, Face face,
                                     std::function<void()> onClick) {
    // Wide uses the caption pictures and returns here, so the last branch of the choice below can
    // only mean Panel.
    if (face == Face::Wide) return CreateMenuButton(parent, std::move(name), anchor, position, size, CaptionArt(), std::move(onClick));
    const DrawnFace kind = face == Face::Choice ? DrawnFace::Choice : face == Face::Round ? DrawnFace::Round : DrawnFace::Panel;
    // Rounded once and shared by the three states, so that the faces have equal pixel sizes and
    // the button does not jump when its state changes.
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    engine::GameObject& object = engine::ui::CreateButton(parent, std::move(name), anchor, position, size,
                                                          DrawnFaceSprite(kind, FaceState::Normal, w, h), std::move(onClick));
    auto* button = object.GetComponent<engine::Button>();
    button->spriteState.pressedSprite = DrawnFaceSprite(kind, FaceState::Pressed, w, h);
    button->spriteState.disabledSprite = DrawnFaceSprite(kind, FaceState::Disabled, w, h);
    AddClickSource(object);
    return object;
}

engine::Text& CreateCaption(engine::GameObject& button, std::string name, std::string text, float fontSize) {
    const engine::Vec2 size = button.GetComponent<engine::RectTransform>()->size;
    // The inset is 14% of the shorter side, taken off both ends of the width but once from the
    // height. A 720 x 210 button has an inset of 29.4, so its text gets 661.2 x 180.6 and sits 4.2
    // above the centre.
    const float inset = std::min(size.x, size.y) * 0.14f;
    engine::GameObject& object = engine::ui::CreateText(button, std::move(name), {0.5f, 0.5f}, {0, -size.y * 0.02f},
                                                        {size.x - 2 * inset, size.y - inset}, std::move(text), fontSize);
    auto* caption = object.GetComponent<engine::Text>();
    caption->color = kCaptionColor;
    caption->bold = true;
    caption->alignment = engine::TextAnchor::MiddleCenter;
    return *caption;
}

engine::Image& CreateButtonPicture(engine::GameObject& button, std::string name,
                                   std::shared_ptr<engine::Sprite> sprite, float inset) {
    // Here the inset is in units per side, not a share of the size: 10 on a 100 x 100 button
    // leaves 80 x 80. It must stay below half the shorter side for anything to be left.
    const engine::Vec2 size = button.GetComponent<engine::RectTransform>()->size;
    engine::GameObject& object = engine::ui::CreateImage(button, std::move(name), {0.5f, 0.5f}, {0, 0},
                                                         {size.x - 2 * inset, size.y - 2 * inset}, std::move(sprite));
    auto* image = object.GetComponent<engine::Image>();
    image->preserveAspect = true;
    return *image;
}

engine::Text& CreateLabel(engine::GameObject& parent, std::string name, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Vec2 size, std::string text, float fontSize) {
    engine::GameObject& object =
        engine::ui::CreateText(parent, std::move(name), anchor, position, size, std::move(text), fontSize);
    auto* label = object.GetComponent<engine::Text>();
    // Unlike a caption, a label keeps the alignment that CreateText gave it.
    label->color = kTitleColor;
    label->bold = true;
    return *label;
}

engine::GameObject& CreateTitleButton(engine::GameObject& parent, float top, float width,
                                      std::function<void()> onClick) {
    const auto logo = engine::Resources::LoadSprite("Logo_QEL");
    // The height follows the logo's aspect: a 1200 x 400 texture at width 600 gives 200. Without a
    // texture, or with one of zero width, a third of the width is used, which also avoids dividing
    // by zero.
    const float height = logo->texture && logo->texture->width() > 0
                             ? width * static_cast<float>(logo->texture->height()) / static_cast<float>(logo->texture->width())
                             : width / 3;
    // The position is the button's centre, so half the height is added to put its upper edge at
    // top: 40 with a height of 200 gives 140.
    engine::GameObject& title = CreateMenuButton(parent, "BtnUTitle", {0.5f, 0}, {0, top + height / 2}, {width, height},
                                                 ButtonArt{"Logo_QEL", "", ""}, std::move(onClick));
    title.GetComponent<engine::Image>()->preserveAspect = true;
    // The logo opens the maker's page by touch; the keyboard's ring goes to the menu's own choices.
    title.GetComponent<engine::Button>()->keyboardStop = false;
    return title;
}

std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> texture, std::string name) {
    // The texture is named before name and texture are moved into the sprite. It is shared, so
    // other holders see the new name too.
    texture->name = name;
    return std::make_shared<engine::Sprite>(engine::Sprite{std::move(name), std::move(texture)});
}

engine::Button* ButtonOf(engine::GameObject& object) { return object.GetComponent<engine::Button>(); }

// Takes the address only of a real button, so handlers can pass on a field their scene left null.
engine::GameObject* ObjectOf(engine::Button* button) { return button != nullptr ? &button->gameObject() : nullptr; }

void SetInteractable(engine::Button* button, bool interactable) {
    if (button != nullptr) button->interactable = interactable;
}

// The text is looked up once, at the call; after a change of language the label must be set again.
void SetLabel(engine::Text* label, const TextTable& table) {
    if (label != nullptr) label->text = Ln_GlMbr::Txt(table);
}

}  // namespace qel::menu
