#pragma once
// Presents only the changed parts of a window drawn by OpenGL in software (Mesa's llvmpipe,
// as under Xvfb), through GLX_MESA_copy_sub_buffer: the back buffer's rectangles are copied
// to the window and the back buffer itself is left as it was, so the next frame starts from
// this one's pixels and the kept picture need only be put back where something was drawn.
// A full-window copy of the kept picture costs llvmpipe several times a bare frame; a GPU
// does it for nothing, so there the usual swap stays (it is also in step with the display).
#include "engine/internal/Damage.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class PartialPresent {
public:
    // nullptr unless the renderer is OpenGL drawing in software on X11 with the extension.
    static std::unique_ptr<PartialPresent> Create(SDL_Window* window, SDL_Renderer* renderer);
    // The frame's changed parts onto the window (all of it when parts.all()). False when the
    // window's size changed since the last present: the whole back buffer was swapped then,
    // and what it holds afterwards is unknown.
    bool Present(const Damage& parts);
    PartialPresent() = default;
    ~PartialPresent();
    PartialPresent(const PartialPresent&) = delete;
    PartialPresent& operator=(const PartialPresent&) = delete;

private:
    using GetGeometry = int (*)(void* display, unsigned long drawable, unsigned long* root, int* x, int* y, unsigned* width,
                                unsigned* height, unsigned* border, unsigned* depth);
    bool WindowSize(int& width, int& height) const;   // the X window's, as the X server has it
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using Flush = void (*)();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
    int width_ = -1, height_ = -1;   // the X window's size at the last present
    void* x11_ = nullptr;
    GetGeometry geometry_ = nullptr;
    CopySubBuffer copy_ = nullptr;
    Flush flush_ = nullptr;
};

}  // namespace engine
