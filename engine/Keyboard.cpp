/*
 * Key presses pass through two lists in one shared state: Queue fills the first, and BeginFrame
 * replaces the second with its contents. Take searches only the second and marks the press it
 * matches, so a press queued during a frame can't be taken until the next BeginFrame, and one left
 * untaken is dropped there.
 */
#include "engine/Keyboard.h"

#include "engine/internal/GUIState.h"

#include <SDL.h>

#include <string>

namespace engine {

namespace {
struct Press {
    KeyChord chord;
    bool taken = false;
};

struct KeyState {
    std::vector<KeyChord> queued;
    std::vector<Press> frame;
};

KeyState& State() {
    static KeyState s;
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    // The casts matter: std::tolower is undefined for negative values, which a plain char can
    // hold.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

std::optional<int> KeyNamed(std::string_view name) {
    if (SameText(name, "plus")) return SDLK_PLUS;
    if (SameText(name, "minus")) return SDLK_MINUS;
    if (SameText(name, "enter")) return SDLK_RETURN;
    if (SameText(name, "esc")) return SDLK_ESCAPE;
    // SDL calls these keys Return and Escape, so the aliases above must be handled before its
    // lookup.
    const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
    if (key == SDLK_UNKNOWN) return std::nullopt;
    return key;
}

bool Matches(const KeyChord& press, const KeyChord& wanted) {
    // A wanted "Tab" also matches a press of shift+Tab, so a caller that handles both must ask for
    // "shift+Tab" first.
    return press.key == wanted.key && press.ctrl == wanted.ctrl && press.alt == wanted.alt &&
           (!wanted.shift || press.shift);
}
}  // namespace

namespace Keyboard {

std::optional<KeyChord> Parse(std::string_view name) {
    KeyChord chord;
    while (!name.empty()) {
        std::size_t plus = name.find('+', 1);   // a leading "+" is the key itself
        if (plus == std::string_view::npos) break;
        const std::string_view part = name.substr(0, plus);
        if (SameText(part, "ctrl") || SameText(part, "control")) chord.ctrl = true;
        else if (SameText(part, "shift")) chord.shift = true;
        else if (SameText(part, "alt")) chord.alt = true;
        else return std::nullopt;
        // For "ctrl++" this leaves "+", where the search from index 1 finds nothing and the loop
        // ends with the key.
        name.remove_prefix(plus + 1);
    }
    // Reached by an empty name, or by one such as "ctrl+" that ends after a modifier.
    if (name.empty()) return std::nullopt;
    auto key = KeyNamed(name);
    if (!key) return std::nullopt;
    chord.key = *key;
    return chord;
}

bool Take(const KeyChord& chord) {
    if (gui::KeysShutOut()) return false;   // a modal window answers them in its own pass
    for (Press& p : State().frame)
        if (!p.taken && Matches(p.chord, chord)) {
            p.taken = true;
            return true;
        }
    return false;
}

bool Take(std::string_view name) {
    auto chord = Parse(name);
    // A name that doesn't parse gives false, just like a key that wasn't pressed.
    return chord && Take(*chord);
}

bool AnyPressed() { return !State().frame.empty(); }

}  // namespace Keyboard

namespace keyboard {
void Queue(KeyChord chord) { State().queued.push_back(chord); }
bool HasQueued() { return !State().queued.empty(); }
void BeginFrame() {
    KeyState& s = State();
    s.frame.clear();
    for (const KeyChord& c : s.queued) s.frame.push_back({c, false});
    s.queued.clear();
}
void Clear() {
    State().queued.clear();
    State().frame.clear();
}
}  // namespace keyboard

}  // namespace engine
