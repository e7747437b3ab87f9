#include "engine/GUI.h"

#include "engine/internal/Graphics.h"
#include "engine/internal/GUIState.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {
constexpr int kDefaultFontSize = 16;

Rect Intersection(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
}

struct Command {
    Rect rect;
    std::string text;
    GUIStyle style;
    bool pressed = false;
    std::optional<Rect> clip;
    bool window = false;   // drawn above the rest of the pass
    bool modal = false;
    Rect Hit() const { return clip ? Intersection(rect, *clip) : rect; }
};

struct State {
    std::vector<gui::Click> clicks;
    std::vector<gui::Click> held;
    // The pass being recorded, and the last completed one: it is drawn, and its rectangles
    // take presses first.
    std::vector<Command> commands, drawn;
    GUISkin* skin = nullptr;
    std::optional<Rect> clip;           // the innermost clip, cut to every outer one
    std::vector<std::optional<Rect>> outerClips;
    bool inWindow = false, inModal = false;   // recording inside BeginWindow
    bool modalThisPass = false;               // a modal window was recorded in this pass
    bool modalShown = false;                  // ... in the last completed pass
};


State& state() {
    static State s;
    return s;
}

// Presses and keys belong to the modal window alone while it is up: everything recorded
// outside it, in this pass or since the last, is shut out.
bool ShutOut() {
    const State& s = state();
    return (s.modalShown || s.modalThisPass) && !s.inModal;
}

GUISkin MakeDefaultSkin() {
    GUISkin skin;
    skin.box.backgroundColor = {40, 44, 52, 235};
    skin.box.textColor = {245, 245, 245, 255};
    skin.box.wordWrap = true;
    skin.button.backgroundColor = {226, 230, 238, 255};
    skin.button.textColor = {20, 20, 20, 255};
    skin.label.textColor = {245, 245, 245, 255};
    skin.label.alignment = GUIStyle::Align::Left;
    skin.verticalScrollbar.backgroundColor = {200, 200, 200, 160};
    skin.verticalScrollbarThumb.backgroundColor = {120, 120, 120, 255};
    return skin;
}

GUISkin& defaultSkin() {
    static GUISkin skin = MakeDefaultSkin();
    return skin;
}

// Fixed sizes win over the rectangle given; stretching fills it (the rectangle's own size).
Rect Resolve(Rect rect, const GUIStyle& style) {
    if (style.fixedWidth > 0) rect.width = style.fixedWidth;
    if (style.fixedHeight > 0) rect.height = style.fixedHeight;
    return rect;
}

// False when the current clip hides the rectangle entirely: nothing is recorded then.
bool Record(Rect rect, std::string_view text, const GUIStyle& style, bool pressed) {
    Command c{rect, std::string(text), style, pressed, state().clip, state().inWindow, state().inModal};
    const Rect hit = c.Hit();
    if (hit.width <= 0 || hit.height <= 0) return false;
    state().commands.push_back(std::move(c));
    return true;
}

Rect TextArea(Rect rect, const GUIStyle& st) {
    const GUIStyle::RectOffset& p = st.padding;
    // With no padding set, the border decides, but at least 4: a border of 10 leaves 10 pixels
    // left and right and 5 above and below. The size never falls below 1.
    if (p.left == 0 && p.right == 0 && p.top == 0 && p.bottom == 0) {
        float pad = static_cast<float>(std::max(st.border, 4));
        return {rect.x + pad, rect.y + pad / 2, std::max(rect.width - 2 * pad, 1.f), std::max(rect.height - pad, 1.f)};
    }
    return {rect.x + p.left, rect.y + p.top, std::max(rect.width - p.left - p.right, 1.f),
            std::max(rect.height - p.top - p.bottom, 1.f)};
}

// Binary search over the sizes: the wrapped height only grows with the size. Every size
// tried stays in the text cache, so later frames find them without rendering again.
int FittingSize(Graphics& g, std::string_view text, TextLook look, Rect area) {
    constexpr int kSmallestFit = 8;
    // Wrapped text fits by its height; a single line also by its width.
    auto fits = [&](int size) {
        look.pixelSize = size;
        const Vec2 measured = g.MeasureText(text, look, area.width);
        return measured.y <= area.height && (look.wrap || measured.x <= area.width);
    };
    const int wanted = look.pixelSize;
    if (wanted <= kSmallestFit || fits(wanted)) return wanted;
    int low = kSmallestFit, high = wanted - 1;   // low is the answer when nothing fits
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (fits(mid)) low = mid; else high = mid - 1;
    }
    return low;
}

void DrawContent(Graphics& g, const Command& c) {
    const GUIStyle& st = c.style;
    Color tint = c.pressed ? Color{190, 190, 190, 255} : Color{255, 255, 255, 255};
    if (st.background) {
        g.DrawNineSlice(*st.background, c.rect, st.border, tint);
    } else if (st.backgroundColor.a > 0) {
        Color bg = st.backgroundColor;
        if (c.pressed) bg = {static_cast<std::uint8_t>(bg.r * 3 / 4), static_cast<std::uint8_t>(bg.g * 3 / 4),
                             static_cast<std::uint8_t>(bg.b * 3 / 4), bg.a};
        g.FillRect(c.rect, bg);
    }
    if (c.text.empty()) return;
    const Rect inner = TextArea(c.rect, st);
    TextLook look;
    look.pixelSize = st.fontSize > 0 ? st.fontSize : kDefaultFontSize;
    look.wrap = st.wordWrap;
    look.color = st.textColor;
    look.hAlign = st.alignment == GUIStyle::Align::Left ? HAlign::Left : HAlign::Center;
    look.vAlign = VAlign::Middle;
    // Comes last because measuring depends on the wrapping set above.
    if (st.shrinkToFit) look.pixelSize = FittingSize(g, c.text, look, inner);
    g.DrawText(c.text, inner, look);
}

void DrawCommand(Graphics& g, const Command& c) {
    if (!c.clip) return DrawContent(g, c);
    g.SetClip(&*c.clip);
    DrawContent(g, c);
    // Removes the clip so that the next command is not cut by it.
    g.SetClip(nullptr);
}
}  // namespace

namespace gui {
// Drops clicks that no button took, so they cannot trigger one in a later frame.
void BeginInput() { state().clicks.clear(); }
void AddClick(Click click) { state().clicks.push_back(click); }
void SetHeld(std::vector<Click> held) { state().held = std::move(held); }

bool Blocks(Vec2 p) {
    if (state().modalShown) return true;
    auto& drawn = state().drawn;
    return std::any_of(drawn.begin(), drawn.end(), [&](const Command& c) { return c.Hit().Contains(p); });
}

bool Showing() { return !state().drawn.empty(); }

void BeginPass() {
    state().commands.clear();
    state().clip.reset();
    state().outerClips.clear();
    state().inWindow = state().inModal = state().modalThisPass = false;
}

void EndPass() {
    State& s = state();
    std::stable_partition(s.commands.begin(), s.commands.end(), [](const Command& c) { return !c.window; });
    s.drawn = std::move(s.commands);
    s.commands.clear();
    s.modalShown = s.modalThisPass;
    s.inWindow = s.inModal = false;
}

bool KeysShutOut() { return ShutOut(); }

void Draw(Graphics& graphics) {
    for (auto& c : state().drawn) DrawCommand(graphics, c);
}

void Hash(Hasher& hash) {
    for (auto& c : state().drawn) {
        hash.Add(c.rect);
        hash.Add(std::string_view(c.text));
        hash.Add(c.pressed);
        hash.Add(c.clip.value_or(Rect{-1, -1, -1, -1}));
        const GUIStyle& st = c.style;
        hash.Add(st.fontSize);
        hash.Add(st.wordWrap);
        hash.Add(st.textColor);
        hash.Add(st.backgroundColor);
        hash.Add(st.background ? st.background->serial() : 0);
        hash.Add(st.background ? st.background->version : 0);
        hash.Add(st.border);
        hash.Add(st.alignment);
        hash.Add(st.padding.left);
        hash.Add(st.padding.right);
        hash.Add(st.padding.top);
        hash.Add(st.padding.bottom);
        hash.Add(st.shrinkToFit);
    }
}

void Reset() {
    state() = State{};
}
}  // namespace gui

namespace GUI {
GUISkin* skin() { return state().skin ? state().skin : &defaultSkin(); }
void SetSkin(GUISkin* s) { state().skin = s; }

void Label(Rect rect, std::string_view text, const GUIStyle& style) { Record(Resolve(rect, style), text, style, false); }

bool Button(Rect rect, std::string_view text, const GUIStyle& style) {
    rect = Resolve(rect, style);
    State& s = state();
    const Rect hit = s.clip ? Intersection(rect, *s.clip) : rect;
    const bool shutOut = ShutOut();
    bool pressed = !shutOut && std::any_of(s.held.begin(), s.held.end(), [&](const gui::Click& h) {
        return hit.Contains(h.start) && hit.Contains(h.end);
    });
    if (!Record(rect, text, style, pressed) || shutOut) return false;
    auto it = std::find_if(s.clicks.begin(), s.clicks.end(),
                           [&](const gui::Click& c) { return hit.Contains(c.start) && hit.Contains(c.end); });
    if (it == s.clicks.end()) return false;
    s.clicks.erase(it);   // one press answers one button
    return true;
}

bool Button(Rect rect, std::string_view text) { return Button(rect, text, skin()->button); }

void BeginClip(Rect rect) {
    State& s = state();
    // The absence of a clip is pushed too, so each EndClip restores exactly what its BeginClip
    // found.
    s.outerClips.push_back(s.clip);
    s.clip = s.clip ? Intersection(*s.clip, rect) : rect;   // a clip inside a clip cuts to both
}

void EndClip() {
    State& s = state();
    if (s.outerClips.empty()) return s.clip.reset();
    s.clip = s.outerClips.back();
    s.outerClips.pop_back();
}

void BeginWindow(bool modal) {
    State& s = state();
    s.inWindow = true;
    s.inModal = modal;
    s.modalThisPass |= modal;
}

void EndWindow() { state().inWindow = state().inModal = false; }

bool ModalShowing() { return state().modalShown; }
}  // namespace GUI

}  // namespace engine
