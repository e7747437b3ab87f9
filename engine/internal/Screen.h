#pragma once
// The drawing surface's size in pixels, set by the Application (1080 x 1920 without one).

namespace engine::screen {

struct Size {
    int width = 1080, height = 1920;
};
Size size();
void SetSize(int width, int height);

}  // namespace engine::screen
