#pragma once
// Immediate-mode GUI: labels and buttons in pixel rectangles, drawn with the styles of
// a skin. OnGUI runs once per frame after the UI controls are drawn; a GUI button
// reports true in the pass after a press and release inside its rectangle. Rectangles
// drawn in a pass take presses before the UI and the world in the next frame.
#include "engine/Math.h"
#include "engine/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct GUIStyle {
    int fontSize = 0;              // pixels; 0 = a default size
    bool wordWrap = false;
    float fixedWidth = 0;          // 0 = not fixed
    float fixedHeight = 0;
    bool stretchWidth = false;
    bool stretchHeight = false;
    Color textColor{20, 20, 20, 255};
    Color backgroundColor{0, 0, 0, 0};          // used when there is no background picture
    std::shared_ptr<Texture> background;         // nine-sliced by border
    int border = 0;                              // pixels of the picture kept unscaled at each edge
    enum class Align { Left, Center } alignment = Align::Center;
    // Inset of the text from the rectangle, pixels. All zero: the border (at least 4 px).
    struct RectOffset { int left = 0, right = 0, top = 0, bottom = 0; } padding;
    // Text too tall for its area (or, not wrapped, too wide) is drawn at the largest
    // smaller size that fits (not below 8 px) instead of spilling out; fontSize itself is
    // left as set.
    bool shrinkToFit = false;
};

struct GUISkin {
    GUIStyle box, button, label, verticalScrollbar, verticalScrollbarThumb;
};

namespace GUI {
GUISkin* skin();                 // the current skin (a default one unless set)
void SetSkin(GUISkin* skin);     // nullptr restores the default
void Label(Rect rect, std::string_view text, const GUIStyle& style);
bool Button(Rect rect, std::string_view text, const GUIStyle& style);
bool Button(Rect rect, std::string_view text);   // current skin's button style
// Labels and buttons recorded between BeginClip and EndClip are cut to the rectangle, for
// drawing and for presses alike: a row scrolled half out of a list shows and answers only
// with its visible part, and one scrolled out entirely is neither drawn nor pressed.
// Clips nest: an inner one cuts to the outer ones too, and EndClip returns to the outer.
void BeginClip(Rect rect);
void EndClip();
// A window above everything: what is recorded between BeginWindow and EndWindow is drawn
// after every other rectangle of the pass, whichever behaviour recorded it first. A modal
// window also owns the input while it shows (from the frame after the pass that drew it
// to the frame after the first pass without it): only its own buttons take presses, and
// only its own code gets keys; no other GUI button, UI control, world object, text field,
// keyboard focus or Update sees a touch, a wheel step, a key or typed text meanwhile.
void BeginWindow(bool modal);
void EndWindow();
// A modal window showed in the last completed pass.
bool ModalShowing();
}  // namespace GUI

}  // namespace engine
