#pragma once
// Where a new window opens and how large: scaled to the desktop's scale, fitted into the
// usable area of the screen, on a screen that still exists.
#include "engine/Application.h"

#include <SDL.h>

namespace engine::window {

struct Geometry {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int width = 1, height = 1;
    int minWidth = 1, minHeight = 1;
};

// The desktop's scale: GDK_SCALE or QT_SCALE_FACTOR when set, else the Xft.dpi the X11
// desktop publishes over 96, in quarter steps from 1 to 4. (SDL's own screen DPI is the
// monitor's, not the scale the player chose.)
float DesktopScale();
// The geometry for these options on the screens SDL sees now (SDL video is running).
Geometry Place(const AppOptions& options);

}  // namespace engine::window
