// The keyboard focus over the controls: which one Tab and the arrows reach, what Enter does
// to it (press a button, open a drop-down list, start typing in a field), the arrows on a
// slider and in an open list, and the ring that shows where the focus is.
#include "engine/Input.h"
#include "engine/Keyboard.h"
#include "engine/internal/GUIState.h"
#include "engine/internal/Graphics.h"
#include "engine/internal/UISystem.h"
#include "engine/internal/World.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
struct Focusable {
    GameObject* object;
    Rect screen;
};

Vec2 Centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool TakesFocus(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>()) return b->interactable && b->keyboardStop;
    if (auto* d = o.GetComponent<Dropdown>()) return d->interactable;
    if (auto* s = o.GetComponent<Slider>()) return s->interactable;
    if (auto* f = o.GetComponent<InputField>()) return f->interactable;
    return false;
}

// Reading order: rows top to bottom (centres closer than half a control's height share a
// row), left to right within a row.
std::vector<Focusable> FocusableControls(const std::vector<UISystem::Node>& nodes) {
    std::vector<Focusable> all;
    for (const auto& n : nodes)
        if (n.screen.width > 0 && n.screen.height > 0 && TakesFocus(*n.object)) all.push_back({n.object, n.screen});
    std::stable_sort(all.begin(), all.end(), [](const Focusable& a, const Focusable& b) { return Centre(a.screen).y < Centre(b.screen).y; });
    std::vector<Focusable> ordered;
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = start + 1;
        const float rowY = Centre(all[start].screen).y;
        while (end < all.size() &&
               Centre(all[end].screen).y - rowY < std::min(all[start].screen.height, all[end].screen.height) / 2)
            ++end;
        std::stable_sort(all.begin() + start, all.begin() + end,
                         [](const Focusable& a, const Focusable& b) { return a.screen.x < b.screen.x; });
        ordered.insert(ordered.end(), all.begin() + start, all.begin() + end);
        start = end;
    }
    return ordered;
}

// The nearest button whose centre lies in the direction (within 45° of it); the distance
// across the direction counts double, so a button straight ahead wins over one aside.
int Nearest(const std::vector<Focusable>& buttons, int from, Vec2 direction) {
    const Vec2 c = Centre(buttons[from].screen);
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        if (i == from) continue;
        const Vec2 d = Centre(buttons[i].screen) - c;
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        if (along <= 0 || across > along) continue;
        const float score = along + 2 * across;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

int IndexOf(const std::vector<Focusable>& buttons, const GameObject* object) {
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
        if (buttons[i].object == object) return i;
    return -1;
}

bool TakeEnter() { return Keyboard::Take("Return") || Keyboard::Take("KP Enter") || Keyboard::Take("Space"); }

// A focused slider moves a tenth of its range with Left and Right.
bool SliderKeys(GameObject& o) {
    if (auto* s = o.GetComponent<Slider>()) {
        const float step = (s->maxValue - s->minValue) / 10;
        if (Keyboard::Take("Left")) s->SetValue(s->value() - step);
        else if (Keyboard::Take("Right")) s->SetValue(s->value() + step);
        else return false;
        return true;
    }
    return false;
}

bool AnyTouchBegan() {
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    return false;
}
}  // namespace

void UISystem::DispatchKeys(const std::vector<Node>& nodes) {
    if (AnyTouchBegan()) keyFocusShown_ = keysUsed_ = false;
    if (Keyboard::AnyPressed()) keysUsed_ = true;
    if (!Keyboard::AnyPressed() || focusedField() || GUI::ModalShowing()) return;
    const auto buttons = FocusableControls(nodes);
    if (buttons.empty()) return;
    int current = IndexOf(buttons, keyFocus_.get());
    if (keyFocusShown_ && current >= 0) {
        GameObject& o = *buttons[current].object;
        // An open list keeps the keys: Up and Down choose, Enter or Esc close it.
        if (auto* d = o.GetComponent<Dropdown>(); d && d->expanded()) {
            const int last = static_cast<int>(d->options.size()) - 1;
            if (Keyboard::Take("Up")) d->SetValue(std::max(0, d->value() - 1));
            else if (Keyboard::Take("Down")) d->SetValue(std::min(last, d->value() + 1));
            else if (TakeEnter() || Keyboard::Take("Escape")) d->expanded_ = false;
            return;
        }
        if (SliderKeys(o)) return;
    }
    const int count = static_cast<int>(buttons.size());
    auto focus = [&](int index) {
        if (index < 0) return;
        keyFocus_ = buttons[index].object->ref();
        keyFocusShown_ = true;
    };
    // The first key only shows where the focus is.
    const bool shown = keyFocusShown_ && current >= 0;
    if (Keyboard::Take("shift+Tab")) focus(shown ? (current + count - 1) % count : count - 1);
    else if (Keyboard::Take("Tab")) focus(shown ? (current + 1) % count : 0);
    else if (Keyboard::Take("Right")) focus(shown ? Nearest(buttons, current, {1, 0}) : 0);
    else if (Keyboard::Take("Left")) focus(shown ? Nearest(buttons, current, {-1, 0}) : 0);
    else if (Keyboard::Take("Down")) focus(shown ? Nearest(buttons, current, {0, 1}) : 0);
    else if (Keyboard::Take("Up")) focus(shown ? Nearest(buttons, current, {0, -1}) : 0);
    else if (shown && TakeEnter()) Activate(Target{Kind::Ui, buttons[current].object->ref(), -1});
}

void UISystem::SceneRequested(const std::string& from) {
    const GameObject* button = clicking_;
    requestedBy_ = button && World::Get().activeScene() == from ? button->name : std::string();
}

void UISystem::SceneBuilt(const std::string& from, const std::string& to) {
    const std::string opener = std::exchange(requestedBy_, {});
    const auto back = std::find_if(trail_.begin(), trail_.end(), [&](const Opening& o) { return o.scene == to; });
    if (back == trail_.end()) {
        if (!from.empty()) trail_.push_back({from, opener});
        return;
    }
    const std::string returnTo = back->opener;
    trail_.erase(back, trail_.end());
    GameObject* button = returnTo.empty() ? nullptr : World::Get().Find(returnTo);
    if (!button || !button->activeInHierarchy() || !TakesFocus(*button)) return;
    keyFocus_ = button->ref();
    // Esc that brought the player back is a key of this frame, not yet seen by DispatchKeys.
    keyFocusShown_ = keysUsed_ || Keyboard::AnyPressed();
}

GameObject* UISystem::keyboardFocus() const { return keyFocusShown_ ? keyFocus_.get() : nullptr; }

void UISystem::HideKeyboardFocus() { keyFocusShown_ = false; }

GameObject* ui::KeyboardFocus() { return UISystem::Get().keyboardFocus(); }
void ui::HideKeyboardFocus() { UISystem::Get().HideKeyboardFocus(); }
void ui::FocusOn(GameObject& control) { UISystem::Get().FocusOn(control); }

void UISystem::FocusOn(GameObject& control) {
    keyFocus_ = control.ref();
    keyFocusShown_ = true;
}

// A dark band outside a white one: it shows on light and dark backgrounds alike, and is
// not the gold glow of a chosen button.
void UISystem::DrawFocus(Graphics& g, const std::vector<Node>& nodes) const {
    GameObject* focus = keyboardFocus();
    if (!focus || !focus->activeInHierarchy()) return;
    for (const auto& n : nodes) {
        if (n.object != focus) continue;
        const float unit = std::max(2.f, std::round(6 * Canvas::Scale()));
        auto ring = [&](float outset, float width, Color color) {
            const Rect r{n.screen.x - outset, n.screen.y - outset, n.screen.width + 2 * outset, n.screen.height + 2 * outset};
            g.FillRect({r.x, r.y, r.width, width}, color);
            g.FillRect({r.x, r.y + r.height - width, r.width, width}, color);
            g.FillRect({r.x, r.y, width, r.height}, color);
            g.FillRect({r.x + r.width - width, r.y, width, r.height}, color);
        };
        ring(2 * unit, unit, {20, 16, 48, 255});
        ring(unit, unit, {255, 255, 255, 255});
        return;
    }
}

void UISystem::HashFocus(Hasher& hash) const {
    hash.Add(keyboardFocus());
}

}  // namespace engine
