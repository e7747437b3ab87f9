/*
 * Stores the window's placement in the preferences as five integers and rebuilds it from them,
 * giving nothing back unless the size passes a range check.
 */
#include "app/WindowMemory.h"

#include "engine/PlayerPrefs.h"

#include <exception>

namespace qel {

namespace {
constexpr const char* kWidth = "qel.window.width";
constexpr const char* kHeight = "qel.window.height";
constexpr const char* kX = "qel.window.x";
constexpr const char* kY = "qel.window.y";
constexpr const char* kFullscreen = "qel.window.fullscreen";
constexpr int kSmallest = 16, kLargest = 16384;
}  // namespace

std::optional<engine::WindowPlacement> RememberedPlace() {
    namespace Prefs = engine::PlayerPrefs;
    try {
        // RememberPlace sets all five keys together, so the two size keys stand for the whole
        // record.
        if (!Prefs::HasKey(kWidth) || !Prefs::HasKey(kHeight)) return std::nullopt;
        engine::WindowPlacement p;
        p.width = Prefs::GetInt(kWidth);
        p.height = Prefs::GetInt(kHeight);
        p.x = Prefs::GetInt(kX);
        p.y = Prefs::GetInt(kY);
        p.fullscreen = Prefs::GetInt(kFullscreen) != 0;
        // Both limits are inclusive: 16 x 16384 passes, 15 x 800 gives nullopt. The position is
        // passed on unchecked.
        if (p.width < kSmallest || p.height < kSmallest || p.width > kLargest || p.height > kLargest) return std::nullopt;
        return p;
    } catch (const std::exception&) {
        return std::nullopt;   // the store has logged it and goes on empty
    }
}

void RememberPlace(const engine::Application& app) {
    namespace Prefs = engine::PlayerPrefs;
    const engine::WindowPlacement p = app.placement();
    // Without a real size nothing is written, so the values kept earlier survive.
    if (p.width <= 0 || p.height <= 0) return;
    Prefs::SetInt(kWidth, p.width);
    Prefs::SetInt(kHeight, p.height);
    Prefs::SetInt(kX, p.x);
    Prefs::SetInt(kY, p.y);
    // Kept as an integer; reading takes any nonzero value as full screen.
    Prefs::SetInt(kFullscreen, p.fullscreen ? 1 : 0);
}

}  // namespace qel
