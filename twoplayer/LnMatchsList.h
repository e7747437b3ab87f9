#pragma once
// The online menu's match list window: sizes its GUI skin to the screen on every GUI pass
// and makes it the current skin, so the list's rows and scroll bar scale with the phone;
// then draws one row per open match (name, board size, time control, a lock where a
// password is needed) in a vertical scroll view at scrollPosition, scrolled by dragging
// and by the mouse wheel. A tap on a row hands its match name to onChoose.
#include "engine/Camera.h"
#include "engine/GUI.h"
#include "engine/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace qel {

// One open match as the list shows it.
struct MatchListRow {
    std::string name;
    int boardSize = 15;          // cells per side
    int matchTimeSeconds = 0;    // 0: no time limit
    bool locked = false;         // a password is needed
    friend bool operator==(const MatchListRow&, const MatchListRow&) = default;
};

class LnMatchsList : public engine::ComponentOf<LnMatchsList, engine::Behaviour> {
public:
    engine::Vec2 scrollPosition{0, 0};
    engine::Camera* MainCam = nullptr;
    engine::GUISkin ErrSkin;

    std::vector<MatchListRow> matches;                   // what the server offered
    std::function<void(const std::string&)> onChoose;    // a row was tapped

    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    // The sizing for a screen of the given pixels, applied to skin.
    static void SizeSkin(engine::GUISkin& skin, int screenWidth, int screenHeight);
    // The Part's row height h for a screen height; each of our rows is two of them tall
    // (the name, and the board size and time beneath), so it is finger-sized on a phone.
    static float UnitHeight(int screenHeight);
    // "25 × 25 · 45 min", "15 × 15 · ∞" in the interface language.
    static std::string DetailText(const MatchListRow& row);

    // The scroll view and a row's rectangle in screen pixels, for this frame's screen.
    engine::Rect ViewRect() const;
    engine::Rect RowRect(std::size_t index) const;
    float MaxScroll() const;
    // Scrolls so that the row stands in the middle of the view (or as near as the ends allow).
    void ScrollToShow(std::size_t index);

private:
    void ScrollBy(float pixels);
    void FollowDrag();
    void DrawRow(std::size_t index);
    void DrawLock(engine::Rect area);
    void DrawScrollBar(engine::Rect view);

    long long dragFinger_ = -1;
    engine::Vec2 dragLast_{};
    float dragDistance_ = 0;
    bool dragged_ = false;   // the current or last touch scrolled: its release is no tap
};

}  // namespace qel
