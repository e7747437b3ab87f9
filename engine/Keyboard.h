#pragma once
// Key presses of the frame. A press is named as SDL names keys, with modifiers joined by
// "+": "Escape", "Return", "Left", "1", "ctrl+z", "shift+Tab", "F11". Whoever handles a
// press takes it, so one press does one thing: a behaviour's Update first, then the
// buttons' keyboard focus (Tab, arrows, Enter) after every Update.
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

struct KeyChord {
    int key = 0;           // SDL_Keycode
    bool ctrl = false, shift = false, alt = false;
    bool operator==(const KeyChord&) const = default;
};

namespace Keyboard {
// "ctrl+shift+Tab" → the chord; nullopt when a part is not a key or modifier name.
// "+" and "-" name themselves ("ctrl++" is Ctrl and plus); "plus" and "minus" also work.
std::optional<KeyChord> Parse(std::string_view name);
// Takes the first untaken press of this frame that matches: the key, Ctrl and Alt
// exactly; Shift only when the name says "shift" (so "+" matches shift+= as typed).
bool Take(std::string_view name);
bool Take(const KeyChord& chord);
bool AnyPressed();                     // some press of this frame, taken or not
}  // namespace Keyboard

namespace keyboard {
void Queue(KeyChord chord);            // from the platform or the test driver
bool HasQueued();
void BeginFrame();                     // the queued presses become this frame's
void Clear();
}  // namespace keyboard

}  // namespace engine
