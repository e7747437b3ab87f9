#include "twoplayer/LnMatchsList.h"

#include "engine/Input.h"
#include "engine/UI.h"
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace qel {

namespace {
constexpr engine::Color kLockColor{246, 196, 68, 255};
constexpr float kRowsPerUnit = 2;          // a row is two of the Part's row heights
constexpr float kTapSlopUnits = 0.25f;     // a finger that moves less than this still taps

const TextTable kMinutes{"мин", "min", "Min.", "min", "min"};

engine::GUIStyle Plain(engine::Color color) {
    engine::GUIStyle s;
    s.backgroundColor = color;
    return s;
}
}  // namespace

void LnMatchsList::SizeSkin(engine::GUISkin& skin, int screenWidth, int screenHeight) {
    const float rowHeight = UnitHeight(screenHeight);
    skin.button.fontSize = static_cast<int>(rowHeight * 0.8f);
    skin.verticalScrollbar.stretchWidth = true;
    skin.verticalScrollbar.fixedWidth = static_cast<float>(screenWidth) * 0.12f;
    skin.verticalScrollbarThumb.fixedWidth = static_cast<float>(screenWidth) * 0.115f;
    skin.verticalScrollbarThumb.fixedHeight = rowHeight * 1.5f;
}

float LnMatchsList::UnitHeight(int screenHeight) { return static_cast<float>(screenHeight / 16) * 0.8f; }

std::string LnMatchsList::DetailText(const MatchListRow& row) {
    const std::string size = fmt::format("{0} × {0}", row.boardSize);
    if (row.matchTimeSeconds <= 0) return size + " · ∞";
    return fmt::format("{} · {} {}", size, row.matchTimeSeconds / 60, Ln_GlMbr::Txt(kMinutes));
}

engine::Rect LnMatchsList::ViewRect() const {
    engine::Rect window{0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) window = rect->ScreenRect();
    // Inside the window's frame, with a margin of a tenth of a row.
    const float margin = UnitHeight(engine::Screen::height()) * 0.15f + 2;
    return {window.x + margin, window.y + margin, std::max(window.width - 2 * margin, 1.f),
            std::max(window.height - 2 * margin, 1.f)};
}

engine::Rect LnMatchsList::RowRect(std::size_t index) const {
    const engine::Rect view = ViewRect();
    const float unit = UnitHeight(engine::Screen::height());
    const float pitch = unit * kRowsPerUnit;
    const float gap = std::max(unit * 0.1f, 2.f);
    const float barWidth = MaxScroll() > 0 ? ErrSkin.verticalScrollbar.fixedWidth : 0;
    return {view.x, view.y + pitch * static_cast<float>(index) - scrollPosition.y,
            std::max(view.width - barWidth - gap, 1.f), pitch - gap};
}

float LnMatchsList::MaxScroll() const {
    const float pitch = UnitHeight(engine::Screen::height()) * kRowsPerUnit;
    return std::max(0.f, pitch * static_cast<float>(matches.size()) - ViewRect().height);
}

void LnMatchsList::ScrollToShow(std::size_t index) {
    const float pitch = UnitHeight(engine::Screen::height()) * kRowsPerUnit;
    const float wanted = pitch * static_cast<float>(index) - (ViewRect().height - pitch) / 2;
    scrollPosition.y = std::clamp(wanted, 0.f, MaxScroll());
}

void LnMatchsList::ScrollBy(float pixels) {
    scrollPosition.y = std::clamp(scrollPosition.y + pixels, 0.f, MaxScroll());
}

void LnMatchsList::Update() {
    SizeSkin(ErrSkin, engine::Screen::width(), engine::Screen::height());
    const engine::Rect view = ViewRect();
    const float unit = UnitHeight(engine::Screen::height());
    if (const float steps = engine::Input::mouseScrollDelta(); steps != 0 && view.Contains(engine::Input::mousePosition()))
        ScrollBy(-steps * unit);   // away from the user shows the rows above
    FollowDrag();
    ScrollBy(0);   // the list may have shrunk
}

void LnMatchsList::FollowDrag() {
    const float slop = UnitHeight(engine::Screen::height()) * kTapSlopUnits;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch t = engine::Input::GetTouch(i);
        if (t.phase == engine::TouchPhase::Began && dragFinger_ < 0 && ViewRect().Contains(t.position)) {
            dragFinger_ = t.fingerId;
            dragLast_ = t.position;
            dragDistance_ = 0;
            dragged_ = false;
        }
        if (t.fingerId != dragFinger_) continue;
        const float dy = t.position.y - dragLast_.y;
        dragLast_ = t.position;
        dragDistance_ += std::abs(dy);
        if (dragDistance_ > slop) dragged_ = true;
        if (dragged_) ScrollBy(-dy);   // the rows follow the finger
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) dragFinger_ = -1;
    }
}

void LnMatchsList::OnGUI() {
    SizeSkin(ErrSkin, engine::Screen::width(), engine::Screen::height());
    engine::GUI::SetSkin(&ErrSkin);
    const engine::Rect view = ViewRect();
    engine::GUI::BeginClip(view);
    for (std::size_t i = 0; i < matches.size(); ++i) DrawRow(i);
    engine::GUI::EndClip();
    DrawScrollBar(view);
}

void LnMatchsList::DrawRow(std::size_t index) {
    const engine::Rect row = RowRect(index);
    const engine::Rect view = ViewRect();
    if (row.y + row.height < view.y || row.y > view.y + view.height) return;
    const MatchListRow& match = matches[index];
    const float unit = UnitHeight(engine::Screen::height());

    // The row's face is the skin's button style; its name is written in the button's
    // font, its details in the label style's colour.
    const bool tapped = engine::GUI::Button(row, "", ErrSkin.button);

    const float pad = unit * 0.25f;
    const float lockSpace = match.locked ? unit * 1.1f : 0;
    engine::GUIStyle name = ErrSkin.button;   // the skin's row font, 0.8 of the Part's row height
    name.background = nullptr;
    name.backgroundColor = {0, 0, 0, 0};
    name.alignment = engine::GUIStyle::Align::Left;
    name.padding = {1, 1, 1, 1};
    // A long name takes two lines at a smaller size rather than running under the lock.
    name.wordWrap = true;
    name.shrinkToFit = true;
    const engine::Rect nameArea{row.x + pad, row.y + unit * 0.08f, row.width - 2 * pad - lockSpace, unit};
    engine::GUI::BeginClip(nameArea);
    engine::GUI::Label(nameArea, match.name, name);
    engine::GUI::EndClip();

    engine::GUIStyle detail = name;
    detail.wordWrap = false;
    detail.fontSize = static_cast<int>(unit * 0.5f);
    detail.textColor = ErrSkin.label.textColor;
    engine::GUI::Label({row.x + pad, row.y + unit * 1.0f, row.width - 2 * pad - lockSpace, unit * 0.8f},
                       DetailText(match), detail);
    if (match.locked) DrawLock({row.x + row.width - pad - unit * 0.8f, row.y + unit * 0.45f, unit * 0.8f, unit});

    if (tapped && !dragged_ && onChoose) onChoose(match.name);
}

// A padlock of plain shapes, so it needs no picture and no font glyph: a body and a
// shackle of three bars.
void LnMatchsList::DrawLock(engine::Rect a) {
    const float bar = std::max(a.width * 0.14f, 2.f);
    const engine::GUIStyle gold = Plain(kLockColor);
    engine::GUI::Label({a.x, a.y + a.height * 0.45f, a.width, a.height * 0.55f}, "", gold);                 // body
    engine::GUI::Label({a.x + a.width * 0.18f, a.y, bar, a.height * 0.5f}, "", gold);                      // left
    engine::GUI::Label({a.x + a.width * 0.82f - bar, a.y, bar, a.height * 0.5f}, "", gold);                // right
    engine::GUI::Label({a.x + a.width * 0.18f, a.y, a.width * 0.64f, bar}, "", gold);                      // top
    engine::GUI::Label({a.x + a.width * 0.44f, a.y + a.height * 0.62f, a.width * 0.12f, a.height * 0.2f}, "",
                       Plain(ErrSkin.button.backgroundColor));                                               // keyhole
}

void LnMatchsList::DrawScrollBar(engine::Rect view) {
    const float maxScroll = MaxScroll();
    if (maxScroll <= 0) return;   // everything fits: no bar
    const float trackWidth = ErrSkin.verticalScrollbar.fixedWidth;
    const float thumbWidth = ErrSkin.verticalScrollbarThumb.fixedWidth;
    const float thumbHeight = std::min(ErrSkin.verticalScrollbarThumb.fixedHeight, view.height);
    const engine::Rect track{view.x + view.width - trackWidth, view.y, trackWidth, view.height};
    engine::GUIStyle trackStyle = ErrSkin.verticalScrollbar;
    trackStyle.fixedWidth = trackStyle.fixedHeight = 0;   // placed by hand above
    engine::GUI::Label(track, "", trackStyle);
    const float at = (view.height - thumbHeight) * (scrollPosition.y / maxScroll);
    engine::GUIStyle thumbStyle = ErrSkin.verticalScrollbarThumb;
    thumbStyle.fixedWidth = thumbStyle.fixedHeight = 0;
    engine::GUI::Label({track.x + (trackWidth - thumbWidth) / 2, view.y + at, thumbWidth, thumbHeight}, "", thumbStyle);
}

void LnMatchsList::OnDestroy() {
    // The skin lives in this component: the GUI must not keep drawing with it once the
    // window is gone (the next scene would read freed memory).
    if (engine::GUI::skin() == &ErrSkin) engine::GUI::SetSkin(nullptr);
}

}  // namespace qel
