// The UI controls, and the system that draws them and takes their presses. Sections:
//   Layout                            the canvas scale; rectangles in the 1080x1920 frame
//   Controls                          image, button, input field, slider, drop-down
//   Builders                          ui::Create... for each control
//   UISystem: collection and drawing  the live controls, drawn and hashed for the idle check
//   UISystem: presses                 hit tests, each finger's press, hold and release, typing
#include "engine/UI.h"

#include "engine/Camera.h"
#include "engine/Renderer.h"
#include "engine/internal/Graphics.h"
#include "engine/internal/GUIState.h"
#include "engine/internal/InputState.h"
#include "engine/internal/Screen.h"
#include "engine/internal/UISystem.h"
#include "engine/internal/World.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

// --- Layout ------------------------------------------------------------------------------

float Canvas::Scale() {
    // The smaller ratio keeps the whole reference frame on the screen: 2160x4800 gives min(2, 2.5)
    // = 2.
    auto s = screen::size();
    return std::min(s.width / kReferenceWidth, s.height / kReferenceHeight);
}

// The screen measured in reference units. The axis with room to spare comes out longer than the
// reference: 2160x4800 at scale 2 is a frame of 1080x2400. A screen without size falls back to the
// reference frame, which avoids a division by zero.
Vec2 Canvas::FrameSize() {
    auto s = screen::size();
    float k = Scale();
    return k > 0 ? Vec2{s.width / k, s.height / k} : Vec2{kReferenceWidth, kReferenceHeight};
}

namespace {
// The nearest ancestor that has a RectTransform; plain objects in between are skipped and do not
// affect the layout.
const RectTransform* ParentRect(const GameObject& object) {
    for (GameObject* p = object.transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

Rect Scaled(Rect r, float k) { return {r.x * k, r.y * k, r.width * k, r.height * k}; }

// Integer division rounds down, so 200 times 200 gives 156, while a factor of 255 leaves a channel
// unchanged.
Color Mul(Color a, Color b) {
    return {static_cast<std::uint8_t>(a.r * b.r / 255), static_cast<std::uint8_t>(a.g * b.g / 255),
            static_cast<std::uint8_t>(a.b * b.b / 255), static_cast<std::uint8_t>(a.a * b.a / 255)};
}

constexpr Color kPressedTint{200, 200, 200, 255};
constexpr Color kDisabledTint{200, 200, 200, 128};
}  // namespace

// Works up the tree by recursion, so moving a parent moves everything under it. A canvas covers
// the whole frame whatever its own anchor and size say, and fillParent likewise ignores them.
Rect RectTransform::ReferenceRect() const {
    Vec2 frame = Canvas::FrameSize();
    Rect parent{0, 0, frame.x, frame.y};
    if (gameObject().GetComponent<Canvas>()) return parent;
    if (const RectTransform* p = ParentRect(gameObject())) parent = p->ReferenceRect();
    if (fillParent) return parent;
    // In a 1080x1920 parent, anchor {0.5, 0.5} with localPosition {0, 100} puts the pivot point at
    // {540, 1060}. With size {400, 200} and pivot {0.5, 0.5} the rectangle is then {340, 960, 400,
    // 200}.
    Vec2 at{parent.x + anchor.x * parent.width + localPosition.x, parent.y + anchor.y * parent.height + localPosition.y};
    return {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::ScreenRect() const { return Scaled(ReferenceRect(), Canvas::Scale()); }

// --- Controls ------------------------------------------------------------------------------

const Sprite* Image::ShownSprite() const {
    // A button on the same object has the first say through the sprite for its state. Without one,
    // overrideSprite comes next and the image's own sprite last, so the result may be null.
    if (auto* button = gameObject().GetComponent<Button>()) {
        const SpriteState& st = button->spriteState;
        std::shared_ptr<Sprite> stateSprite;
        switch (button->CurrentState()) {
        case Button::State::Disabled: stateSprite = st.disabledSprite; break;
        case Button::State::Pressed: stateSprite = st.pressedSprite; break;
        case Button::State::Highlighted: stateSprite = st.highlightedSprite; break;
        case Button::State::Selected: stateSprite = st.selectedSprite; break;
        case Button::State::Normal: break;
        }
        // The local shared_ptr ends here, but spriteState still owns the sprite. The pointer is
        // good only as long as that owner keeps it.
        if (stateSprite) return stateSprite.get();
    }
    return overrideSprite ? overrideSprite.get() : sprite.get();
}

Button::State Button::CurrentState() const {
    // Tested first, so a control disabled while held shows as disabled and not as pressed.
    if (!interactable) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Button::Click() {
    if (!interactable || !gameObject().activeInHierarchy() || !onClick) return;
    UISystem& ui = UISystem::Get();
    // A handler may click another button. The outer object is put back afterwards, so clicking()
    // is right again for the rest of the outer handler.
    const GameObject* outer = ui.clicking();
    ui.Clicking(&gameObject());
    onClick();
    ui.Clicking(outer);
}

// The text is stored before the handler runs, so the handler reads the new value. Setting an equal
// text does nothing, which also ends the recursion when a handler sets the same text again.
void InputField::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    if (onValueChanged) onValueChanged(text);
}

void Slider::SetValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: a slider already at its maximum of 10 that is set to 15 stays at 10
    // and notifies nobody.
    if (value_ != old && onValueChanged) onValueChanged(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    // minValue may be the larger one, and std::clamp needs its bounds in order. With minValue 10
    // and maxValue 0, setting 12 gives 10. NaN is caught apart because it would pass through the
    // clamp unchanged.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

void Dropdown::SetValue(int v) {
    int old = value_;
    SetValueWithoutNotify(v);
    if (value_ != old && onValueChanged) onValueChanged(value_);
}

void Dropdown::SetValueWithoutNotify(int v) {
    // With three options 7 becomes 2 and -1 becomes 0. Without options the value is 0 and stands
    // for no option, so readers test for an empty list before indexing.
    value_ = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

// --- Builders ------------------------------------------------------------------------------

namespace ui {
namespace {
GameObject& MakeControl(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchor = anchor;
    rt.localPosition = position;
    rt.size = size;
    return o;
}
}  // namespace

GameObject& CreateCanvas(std::string name) {
    GameObject& o = CreateObject(std::move(name));
    o.AddComponent<Canvas>();
    o.AddComponent<RectTransform>();
    return o;
}

GameObject& CreateImage(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                        std::shared_ptr<Sprite> sprite) {
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    o.AddComponent<Image>().sprite = std::move(sprite);
    return o;
}

GameObject& CreateText(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, std::string text,
                       float fontSize) {
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    auto& t = o.AddComponent<Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    return o;
}

GameObject& CreateButton(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                         std::shared_ptr<Sprite> sprite, std::function<void()> onClick, std::string caption) {
    // Built before name is moved into MakeControl on the next line.
    std::string captionName = name + "Text";
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    auto& image = o.AddComponent<Image>();
    // Must stay before the move below, which empties sprite. A button without a picture gets this
    // plain light colour.
    if (!sprite) image.color = {228, 232, 240, 255};
    image.sprite = std::move(sprite);
    image.raycastTarget = true;
    o.AddComponent<Button>().onClick = std::move(onClick);
    if (!caption.empty()) {
        // The caption is half the button's height but at most 60: a height of 100 gives 50, and
        // 200 gives 60. It holds just a Text, which TakesPresses does not accept, so a press on
        // the caption reaches the button beneath it.
        GameObject& text = CreateText(o, captionName, {0.5f, 0.5f}, {}, size, std::move(caption), std::min(size.y * 0.5f, 60.f));
        text.GetComponent<RectTransform>()->fillParent = true;
    }
    return o;
}

GameObject& CreateInputField(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    auto& image = o.AddComponent<Image>();
    image.raycastTarget = true;
    auto& field = o.AddComponent<InputField>();
    field.fontSize = std::min(size.y * 0.55f, 56.f);
    return o;
}

GameObject& CreateSlider(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    o.AddComponent<Slider>();
    return o;
}

GameObject& CreateDropdown(GameObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                           std::vector<std::string> options) {
    GameObject& o = MakeControl(parent, std::move(name), anchor, position, size);
    auto& image = o.AddComponent<Image>();
    image.raycastTarget = true;
    auto& dropdown = o.AddComponent<Dropdown>();
    dropdown.options = std::move(options);
    dropdown.fontSize = std::min(size.y * 0.5f, 56.f);
    return o;
}
}  // namespace ui

// --- UISystem: collection and drawing --------------------------------------------------------

UISystem& UISystem::Get() {
    static UISystem system;
    return system;
}

namespace {
// A parent goes in before its children, and siblings in their order. Draw walks the list forwards
// and HitTest backwards, so what is drawn on top is also hit first. An inactive object hides its
// whole subtree, whereas one without a RectTransform is merely left out itself.
void CollectTree(GameObject& o, std::vector<UISystem::Node>& out) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (auto* rt = o.GetComponent<RectTransform>()) out.push_back({&o, rt, rt->ScreenRect()});
    for (GameObject* child : o.children()) CollectTree(*child, out);
}

// An image with raycastTarget set takes presses even without a control on it. Activate then finds
// nothing to do, so such an image shields what lies behind it.
bool TakesPresses(const GameObject& o) {
    if (auto* image = o.GetComponent<Image>(); image && image->raycastTarget) return true;
    return o.GetComponent<Button>() || o.GetComponent<InputField>() || o.GetComponent<Slider>() ||
           o.GetComponent<Dropdown>();
}

HAlign HorizontalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return HAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
    }
}

VAlign VerticalOf(TextAnchor a) {
    switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return VAlign::Top;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
    }
}

// Never below one pixel, however small the screen; a size of 56 at scale 0.5 gives 28.
int PixelSize(float referenceSize) { return std::max(1, static_cast<int>(std::lround(referenceSize * Canvas::Scale()))); }

// Takes dx off both sides and keeps a width of at least 1, so a narrow control still yields a
// usable rectangle.
Rect Inset(Rect r, float dx) { return {r.x + dx, r.y, std::max(r.width - 2 * dx, 1.f), r.height}; }

void DrawImage(Graphics& g, const Image& image, Rect r, float rotation) {
    Color tint = image.color;
    if (auto* button = image.gameObject().GetComponent<Button>()) {
        auto state = button->CurrentState();
        // The tint stands in for a missing state sprite; where a disabled or pressed sprite is
        // set, the picture alone shows the state.
        if (state == Button::State::Disabled && !button->spriteState.disabledSprite) tint = Mul(tint, kDisabledTint);
        if (state == Button::State::Pressed && !button->spriteState.pressedSprite) tint = Mul(tint, kPressedTint);
    }
    const Sprite* sprite = image.ShownSprite();
    Texture* texture = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    Vec2 size{r.width, r.height};
    if (texture && image.preserveAspect && texture->width() > 0 && texture->height() > 0) {
        // The smaller ratio fits the whole picture in: 200x100 in a 300x300 rectangle gives 1.5
        // and a size of 300x150. The quad is placed by its centre, so the spare room is split
        // evenly.
        float k = std::min(r.width / texture->width(), r.height / texture->height());
        size = {texture->width() * k, texture->height() * k};
    }
    g.DrawQuad(texture, {r.x + r.width / 2, r.y + r.height / 2}, size, rotation, tint, Blend::Alpha);
}

void DrawText(Graphics& g, const Text& text, Rect r) {
    TextLook look;
    look.pixelSize = PixelSize(text.fontSize);
    look.bold = text.bold;
    look.wrap = text.wrap;
    look.color = text.color;
    look.hAlign = HorizontalOf(text.alignment);
    look.vAlign = VerticalOf(text.alignment);
    if (text.shrinkToFit && !text.wrap && !text.text.empty()) {
        const float wide = g.MeasureText(text.text, look, 0).x;
        if (wide > r.width && wide > 0)
            look.pixelSize = std::max(1, static_cast<int>(std::floor(look.pixelSize * r.width / wide)));
    }
    g.DrawText(text.text, r, look);
}

// One dot for each character (not byte) of the text.
std::string MaskOf(std::string_view text) {
    std::string dots;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte character such
    // as "é" gives one dot.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) dots += "\u2022";
    return dots;
}

void DrawInputField(Graphics& g, const InputField& field, Rect r) {
    float pad = 14 * Canvas::Scale();
    TextLook look;
    look.pixelSize = PixelSize(field.fontSize);
    look.wrap = false;
    look.hAlign = HAlign::Left;
    bool empty = field.text.empty();
    look.color = empty ? Color{150, 150, 150, 255} : Color{30, 30, 30, 255};
    Rect inner = Inset(r, pad);
    const std::string shown = empty ? field.placeholder : field.masked ? MaskOf(field.text) : field.text;
    g.DrawText(shown, inner, look);
    g.FillRect({r.x, r.y + r.height - 3, r.width, 3}, field.focused() ? Color{60, 120, 220, 255} : Color{170, 170, 170, 255});
    if (field.focused()) {
        // Measures what is shown, so in a masked field the caret stands after the dots. With an
        // empty field it stays at the start, in front of the placeholder.
        float w = empty ? 0 : g.MeasureText(shown, look, 0).x;
        g.FillRect({inner.x + w + 2, r.y + r.height * 0.2f, std::max(2.f, pad / 5), r.height * 0.6f}, {30, 30, 30, 255});
    }
}

void DrawSlider(Graphics& g, const Slider& slider, Rect r) {
    float span = slider.maxValue - slider.minValue;
    // Also right for a reversed range, where both differences are negative. An empty range puts
    // the knob at the start.
    float t = span != 0 ? (slider.value() - slider.minValue) / span : 0;
    float knob = r.height;
    float track = r.height * 0.25f;
    // The knob's centre travels between these points, so the knob never sticks out of the
    // rectangle. With r.x 0, width 400 and height 40 they are 20 and 380, and t = 0.25 puts it at
    // 110. SlideTo uses the same ends, so change both together.
    float x0 = r.x + knob / 2, x1 = r.x + r.width - knob / 2;
    float x = x0 + (x1 - x0) * std::clamp(t, 0.f, 1.f);
    float cy = r.y + r.height / 2;
    Color fill = slider.interactable ? Color{70, 130, 220, 255} : Color{150, 160, 175, 255};
    g.FillRect({x0, cy - track / 2, x1 - x0, track}, {205, 210, 218, 255});
    g.FillRect({x0, cy - track / 2, x - x0, track}, fill);
    g.FillRect({x - knob / 2, r.y, knob, knob}, {90, 95, 105, 255});
    g.FillRect({x - knob / 2 + 2, r.y + 2, knob - 4, knob - 4}, {250, 250, 250, 255});
}

// Clears the rounded rim of the drop-down art, so captions and list rows line up away from the edge.
constexpr float kDropdownTextInset = 32;

float DropdownTextInset() { return kDropdownTextInset * Canvas::Scale(); }

void DrawDropdownCaption(Graphics& g, const Dropdown& d, Rect r) {
    float pad = DropdownTextInset();
    TextLook look;
    look.pixelSize = PixelSize(d.fontSize);
    look.wrap = false;
    look.hAlign = HAlign::Left;
    look.color = d.interactable ? Color{30, 30, 30, 255} : Color{140, 140, 140, 255};
    if (!d.options.empty()) g.DrawText(d.options[static_cast<std::size_t>(d.value())], Inset(r, pad), look);
    look.hAlign = HAlign::Right;
    g.DrawText(d.expanded() ? "▲" : "▼", Inset(r, pad), look);
}
}  // namespace

// Starts from active root objects that carry a Canvas; a canvas further down is reached through
// its parent. The nodes hold raw pointers and rectangles as of now, so they must be collected
// again after anything that may change or destroy objects.
std::vector<UISystem::Node> UISystem::Collect() const {
    std::vector<Node> nodes;
    for (auto& o : World::Get().objects())
        if (!o->destroyed() && !o->transform.parent() && o->GetComponent<Canvas>() && o->activeSelf()) CollectTree(*o, nodes);
    return nodes;
}

// Draw and HitTest both take the rows from here, so a row is pressed where it is drawn.
std::vector<Rect> UISystem::ListRows(const Node& node) {
    auto* d = node.object->GetComponent<Dropdown>();
    std::vector<Rect> rows;
    if (!d) return rows;
    int n = static_cast<int>(d->options.size());
    float h = node.screen.height;
    // The list opens upwards only when it does not fit below and does fit above. With a control at
    // y 1700, 100 high, four options and a screen of 1920, the bottom would be 2200, so the rows
    // start at 1300, 1400, 1500 and 1600 and end at the control.
    bool below = node.screen.y + node.screen.height + n * h <= screen::size().height || node.screen.y < n * h;
    for (int i = 0; i < n; ++i) {
        float y = below ? node.screen.y + node.screen.height + i * h : node.screen.y - (n - i) * h;
        rows.push_back({node.screen.x, y, node.screen.width, h});
    }
    return rows;
}

void UISystem::Draw(Graphics& g, const std::vector<Node>& nodes) const {
    const Node* open = nullptr;
    for (auto& n : nodes) {
        float rotation = n.rect->rotation;
        if (auto* image = n.object->GetComponent<Image>()) DrawImage(g, *image, n.screen, rotation);
        if (auto* slider = n.object->GetComponent<Slider>()) DrawSlider(g, *slider, n.screen);
        if (auto* field = n.object->GetComponent<InputField>()) DrawInputField(g, *field, n.screen);
        if (auto* d = n.object->GetComponent<Dropdown>()) {
            DrawDropdownCaption(g, *d, n.screen);
            // Only remembered here and drawn after the loop, since later nodes would otherwise
            // paint over the list.
            if (d->expanded()) open = &n;
        }
        if (auto* text = n.object->GetComponent<Text>()) DrawText(g, *text, n.screen);
    }
    DrawFocus(g, nodes);
    if (!open) return;
    // The open list lies over every other control.
    auto* d = open->object->GetComponent<Dropdown>();
    auto rows = ListRows(*open);
    TextLook look;
    look.pixelSize = PixelSize(d->fontSize);
    look.wrap = false;
    look.hAlign = HAlign::Left;
    look.color = {30, 30, 30, 255};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Rect r = rows[i];
        // The full rectangle, then one smaller by a pixel on each side, leaves a thin border
        // around the row.
        g.FillRect(r, {120, 125, 135, 255});
        g.FillRect({r.x + 1, r.y + 1, r.width - 2, r.height - 2},
                   static_cast<int>(i) == d->value() ? Color{205, 222, 248, 255} : Color{252, 252, 252, 255});
        g.DrawText(d->options[i], Inset(r, DropdownTextInset()), look);
    }
}

// Has to cover whatever Draw reads. A property that changes the picture but is not added here can
// change without the idle check noticing it.
void UISystem::Hash(Hasher& hash, const std::vector<Node>& nodes) const {
    HashFocus(hash);
    for (auto& n : nodes) {
        hash.Add(n.object);
        hash.Add(n.screen);
        hash.Add(n.rect->rotation);
        if (auto* image = n.object->GetComponent<Image>()) {
            const Sprite* s = image->ShownSprite();
            hash.Add(s);
            // The sprite's address alone is not enough: its texture may be replaced or have new
            // pixels loaded in place. The serial shows the first and the version the second.
            hash.Add(s && s->texture ? s->texture->serial() : 0);
            hash.Add(s && s->texture ? s->texture->version : 0);
            hash.Add(image->color);
            hash.Add(image->preserveAspect);
        }
        if (auto* b = n.object->GetComponent<Button>()) hash.Add(b->CurrentState());
        if (auto* t = n.object->GetComponent<Text>()) {
            hash.Add(std::string_view(t->text));
            hash.Add(t->fontSize);
            hash.Add(t->color);
            hash.Add(t->alignment);
            hash.Add(t->bold);
            hash.Add(t->wrap);
            hash.Add(t->shrinkToFit);
        }
        if (auto* f = n.object->GetComponent<InputField>()) {
            hash.Add(std::string_view(f->text));
            hash.Add(std::string_view(f->placeholder));
            hash.Add(f->masked);
            hash.Add(f->focused());
        }
        if (auto* s = n.object->GetComponent<Slider>()) {
            hash.Add(s->value());
            hash.Add(s->interactable);
        }
        if (auto* d = n.object->GetComponent<Dropdown>()) {
            hash.Add(d->value());
            hash.Add(d->expanded());
            hash.Add(d->interactable);
            for (auto& option : d->options) hash.Add(std::string_view(option));
        }
    }
}

// --- UISystem: presses ------------------------------------------------------------------------

GameObject* UISystem::HitWorld(Vec2 p) {
    Camera* camera = Camera::main();
    if (!camera) return nullptr;
    Vec3 w = camera->ScreenToWorldPoint({p.x, p.y, 0});
    GameObject* best = nullptr;
    float bestZ = 0;
    for (auto& o : World::Get().objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        auto* collider = o->GetComponent<BoxCollider>();
        if (!collider) continue;
        Bounds b = collider->bounds();
        // Only x and y are compared, so depth plays no part in whether a collider is hit. A point
        // exactly on the edge counts as inside.
        if (std::abs(w.x - b.center.x) > b.extents.x || std::abs(w.y - b.center.y) > b.extents.y) continue;
        // Later objects are drawn over earlier ones at equal z.
        if (!best || b.center.z >= bestZ) {
            best = o.get();
            bestZ = b.center.z;
        }
    }
    return best;
}

// Asks in order of what lies on top: the gui layer, an open drop-down list, the controls from last
// drawn to first, and then colliders in the scene. A default Target means nothing was hit.
UISystem::Target UISystem::HitTest(Vec2 p, const std::vector<Node>& nodes) const {
    if (gui::Blocks(p)) return {Kind::Gui, {}, -1};
    for (auto& n : nodes) {
        auto* d = n.object->GetComponent<Dropdown>();
        if (!d || !d->expanded()) continue;
        auto rows = ListRows(n);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Contains(p)) return {Kind::Ui, n.object->ref(), static_cast<int>(i)};
        // An open list takes every press outside it, so the controls behind it stay out of reach
        // until it closes. A press on the drop-down itself goes on to the normal search, which
        // lets a tap on it close the list.
        if (!n.screen.Contains(p)) return {Kind::Blocked, n.object->ref(), -1};
    }
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (it->screen.Contains(p) && TakesPresses(*it->object)) return {Kind::Ui, it->object->ref(), -1};
    if (GameObject* o = HitWorld(p)) return {Kind::World, o->ref(), -1};
    return {};
}

namespace {
void SlideTo(Slider& slider, Rect r, Vec2 p) {
    float knob = r.height;
    float x0 = r.x + knob / 2, x1 = r.x + r.width - knob / 2;
    // The inverse of DrawSlider: on a track from 20 to 380, x = 110 gives 0.25. Beyond the ends it
    // stays at 0 or 1, and a control too narrow to have a track gives 0, which is minValue.
    float t = x1 > x0 ? std::clamp((p.x - x0) / (x1 - x0), 0.f, 1.f) : 0;
    slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
}

// Null when the object is not in the current layout, for example because it was hidden since the
// press began.
const UISystem::Node* NodeOf(const std::vector<UISystem::Node>& nodes, const GameObject* o) {
    for (auto& n : nodes)
        if (n.object == o) return &n;
    return nullptr;
}
}  // namespace

void UISystem::Press(long long finger, Vec2 p, const std::vector<Node>& nodes) {
    Target t = HitTest(p, nodes);
    if (t.kind == Kind::Blocked) {
        // The list closes on the press already. The Blocked target is stored below, so Release
        // does nothing and the tap that closes a list does not also act on what was under it.
        if (auto* d = t.object->GetComponent<Dropdown>()) d->expanded_ = false;
    }
    // Focus stays only when the press lands on the focused field itself; a press anywhere else
    // ends typing.
    if (focused_ && !(t.kind == Kind::Ui && t.object == focused_.get())) Unfocus();
    // An option of 0 or more is a row of an open list, which acts on release; -1 is the control
    // itself.
    if (t.kind == Kind::Ui && t.option < 0) {
        GameObject& o = *t.object;
        if (auto* b = o.GetComponent<Button>()) {
            b->pressed_ = b->interactable;
            // Remembered for the whole press, so a button that becomes interactable while the
            // finger is down neither looks pressed nor clicks on release.
            t.refused = !b->interactable;
        }
        // The knob jumps to the finger on the press itself, without waiting for a move.
        if (auto* s = o.GetComponent<Slider>(); s && s->interactable)
            if (const Node* n = NodeOf(nodes, &o)) SlideTo(*s, n->screen, p);
    }
    presses_[finger] = t;
}

// Goes by the target found at the press, whatever the finger is over now.
void UISystem::Hold(long long finger, Vec2 p, const std::vector<Node>& nodes) {
    auto it = presses_.find(finger);
    if (it == presses_.end() || it->second.kind != Kind::Ui || !it->second.object) return;
    GameObject& o = *it->second.object;
    const Node* n = NodeOf(nodes, &o);
    // The button comes up when the finger slides off it and goes down again when the finger
    // returns.
    if (auto* b = o.GetComponent<Button>()) b->pressed_ = !it->second.refused && b->interactable && n && n->screen.Contains(p);
    // No test that the finger is still inside, so a slider keeps following a finger that has
    // strayed above or below it.
    if (auto* s = o.GetComponent<Slider>(); s && s->interactable && n) SlideTo(*s, n->screen, p);
}

void UISystem::Release(long long finger, Vec2 p, const std::vector<Node>& nodes) {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return;
    // Copied and erased before anything is activated, so a handler that clears presses_ cannot
    // invalidate an iterator still in use here.
    Target pressed = it->second;
    presses_.erase(it);
    if (pressed.object)
        if (auto* b = pressed.object->GetComponent<Button>()) b->pressed_ = false;
    if ((pressed.kind != Kind::Ui && pressed.kind != Kind::World) || pressed.refused) return;
    // A click needs the same target at both ends: the same kind, object and list row. Pressing row
    // 1 and letting go on row 2 picks nothing, and nor does letting go where something else now
    // covers the control.
    Target released = HitTest(p, nodes);
    if (released.kind != pressed.kind || !released.object || released.object != pressed.object.get() ||
        released.option != pressed.option)
        return;
    Activate(released);
}

// Ends the press as Release does, but activates nothing.
void UISystem::Cancel(long long finger) {
    auto it = presses_.find(finger);
    if (it == presses_.end()) return;
    if (it->second.object)
        if (auto* b = it->second.object->GetComponent<Button>()) b->pressed_ = false;
    presses_.erase(it);
}

void UISystem::Activate(const Target& t) {
    GameObject& o = *t.object;
    if (t.kind == Kind::World) {
        // Goes by index and reads the size on each turn, because a click handler may add
        // components and a range loop's iterators would not survive that.
        for (std::size_t i = 0; i < o.components().size(); ++i)
            if (auto* b = o.components()[i]->AsBehaviour(); b && b->enabled) b->OnPointerClick();
        return;
    }
    if (auto* d = o.GetComponent<Dropdown>(); d && d->interactable) {
        if (t.option >= 0) {
            // Closed before the value is set, so onValueChanged already finds the list shut.
            // Picking the current option closes the list without a notification.
            d->expanded_ = false;
            d->SetValue(t.option);
        } else {
            d->expanded_ = !d->expanded_;
        }
        return;
    }
    if (auto* f = o.GetComponent<InputField>(); f && f->interactable) {
        // Focus is kept both as a flag on the field and as a reference here, and focusedField()
        // requires the two to agree. Any other field lost its focus in Press already. SDL text
        // input started here is stopped in Unfocus.
        f->focused_ = true;
        focused_ = o.ref();
        SDL_StartTextInput();
        return;
    }
    if (auto* b = o.GetComponent<Button>()) b->Click();
}

// Plays the frame's touch records in order against the current layout and reports them to the gui
// layer as well. Fingers still down go into held with the point where they started; a lifted
// finger becomes a click instead, and a cancelled one becomes neither.
void UISystem::DispatchPointers() {
    gui::BeginInput();
    std::vector<Node> nodes = Collect();
    std::vector<gui::Click> held;
    for (auto& r : input::records()) {
        const Touch& t = r.touch;
        switch (t.phase) {
        case TouchPhase::Began: Press(t.fingerId, t.position, nodes); held.push_back({r.start, t.position}); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: Hold(t.fingerId, t.position, nodes); held.push_back({r.start, t.position}); break;
        case TouchPhase::Ended:
            gui::AddClick({r.start, t.position});
            Release(t.fingerId, t.position, nodes);
            break;
        case TouchPhase::Canceled: Cancel(t.fingerId); break;
        }
        // A handler may have loaded controls or destroyed this one: lay out again.
        nodes = Collect();
    }
    gui::SetHeld(std::move(held));
}

// Returns null when nothing has the focus, and also when the field has been hidden or has lost its
// flag, so typing cannot change a field out of sight.
InputField* UISystem::focusedField() const {
    GameObject* o = focused_.get();
    auto* f = o ? o->GetComponent<InputField>() : nullptr;
    return f && f->focused() && o->activeInHierarchy() ? f : nullptr;
}

// Typing reaches no field while a modal window is up.
void UISystem::TypeText(std::string_view utf8) {
    if (GUI::ModalShowing()) return;
    // Text is added at the end, where the caret is drawn, and goes through SetText so that
    // onValueChanged hears of it.
    if (InputField* f = focusedField(); f && f->interactable) f->SetText(f->text + std::string(utf8));
}

void UISystem::Backspace() {
    if (GUI::ModalShowing()) return;
    InputField* f = focusedField();
    if (!f || f->text.empty()) return;
    std::string t = f->text;
    // Steps back over continuation bytes to the character's first byte. For "aé", bytes 61 C3 A9,
    // cut goes from 2 to 1 and the erase leaves "a".
    std::size_t cut = t.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;   // a whole UTF-8 character
    t.erase(cut);
    f->SetText(std::move(t));
}

void UISystem::Unfocus() {
    // The flag is cleared while focused_ still leads to the field; after the reset it could not be
    // found.
    if (GameObject* o = focused_.get())
        if (auto* f = o->GetComponent<InputField>()) f->focused_ = false;
    focused_.reset();
    SDL_StopTextInput();
}

// Drops this system's own state without touching any control, so it does not depend on the objects
// still being there. Unlike Unfocus, it leaves the fields' flags and SDL text input as they are.
void UISystem::Reset() {
    presses_.clear();
    focused_.reset();
    keyFocus_.reset();
    keyFocusShown_ = false;
    keysUsed_ = false;
    clicking_ = nullptr;
    requestedBy_.clear();
    trail_.clear();
}

}  // namespace engine
