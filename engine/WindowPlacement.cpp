/*
 * Works out the size, smallest size and position of the application window before it is opened.
 * Place scales the requested sizes by the desktop's scale factor, shrinks them to the first
 * display when asked, and accepts a wished position if enough of the title bar would show on some
 * display. No state is kept between calls; environment, platform and SDL are queried afresh.
 */
#include "engine/internal/WindowPlacement.h"

#include "engine/Log.h"

#include "engine/internal/PlatformParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::window {

namespace {
// Room left for the desktop's panels and the window's frame.
constexpr float kUsableShare = 0.92f;

// Rounds to the nearest quarter, then limits to 1..4: 110 dpi / 96 is about 1.15, which becomes
// 1.25.
float QuarterSteps(float scale) { return std::clamp(std::round(scale * 4) / 4, 1.f, 4.f); }

bool OnSomeScreen(int x, int y, int width) {
    const int screens = SDL_GetNumVideoDisplays();
    for (int i = 0; i < screens; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayUsableBounds(i, &bounds) != 0) continue;
        // Enough of the title bar on the screen to grab it.
        const SDL_Rect title{x, y, width, 32};
        SDL_Rect overlap;
        if (SDL_IntersectRect(&title, &bounds, &overlap) && overlap.w >= std::min(width, 100)) return true;
    }
    return false;
}
}  // namespace

// The first source giving a positive number wins: GDK_SCALE, QT_SCALE_FACTOR, then the desktop's
// dpi. Text that strtof cannot read yields 0 and falls through to the next source.
float DesktopScale() {
    if (const char* gdk = std::getenv("GDK_SCALE"); gdk && *gdk) {
        const float value = std::strtof(gdk, nullptr);
        if (value > 0) return QuarterSteps(value);
    }
    if (const char* qt = std::getenv("QT_SCALE_FACTOR"); qt && *qt) {
        const float value = std::strtof(qt, nullptr);
        if (value > 0) return QuarterSteps(value);
    }
    if (const float dpi = platform::DesktopDpi(); dpi > 0) return QuarterSteps(dpi / 96);
    return 1;
}

Geometry Place(const AppOptions& o) {
    Geometry g;
    const float scale = o.scaleToDesktop ? DesktopScale() : 1.f;
    g.width = static_cast<int>(std::lround(o.width * scale));
    g.height = static_cast<int>(std::lround(o.height * scale));
    g.minWidth = static_cast<int>(std::lround(o.minWidth * scale));
    g.minHeight = static_cast<int>(std::lround(o.minHeight * scale));
    SDL_Rect usable;
    // For 1080x1920 on a usable area of 1920x1040, height decides: 956.8 / 1920 is about 0.498,
    // giving 538x956.
    if (o.fitToScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Shrink both sides alike, so a portrait window stays portrait.
        const float fit = std::min({1.f, usable.w * kUsableShare / g.width, usable.h * kUsableShare / g.height});
        g.width = std::max(1, static_cast<int>(g.width * fit));
        g.height = std::max(1, static_cast<int>(g.height * fit));
        // Never a smallest size beyond what fits.
        g.minWidth = std::min(g.minWidth, g.width);
        g.minHeight = std::min(g.minHeight, g.height);
    }
    // Matters when no fitting took place: a requested size under the minimum is raised to it.
    g.width = std::max(g.width, g.minWidth);
    g.height = std::max(g.height, g.minHeight);
    if (o.position && OnSomeScreen(o.position->x, o.position->y, g.width)) {
        g.x = o.position->x;
        g.y = o.position->y;
    }
    LogDetail("window {}x{} (scale {}, smallest {}x{})", g.width, g.height, scale, g.minWidth, g.minHeight);
    return g;
}

}  // namespace engine::window
