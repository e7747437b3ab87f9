#include "engine/internal/PartialPresent.h"

#include "engine/Log.h"
#include "engine/internal/WindowRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace engine {

namespace {
template <class F>
F GlxFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}
}  // namespace

std::unique_ptr<PartialPresent> PartialPresent::Create(SDL_Window* window, SDL_Renderer* renderer) {
    const char* video = SDL_GetCurrentVideoDriver();
    if (!window || !renderer || !video || std::string_view(video) != "x11" || !RasterisesInSoftware(renderer)) return nullptr;
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using GetContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using Extensions = const char* (*)(void*, int);
    auto display = GlxFunction<GetDisplay>("glXGetCurrentDisplay");
    auto drawable = GlxFunction<GetDrawable>("glXGetCurrentDrawable");
    auto context = GlxFunction<GetContext>("glXGetCurrentContext");
    auto query = GlxFunction<QueryContext>("glXQueryContext");
    auto extensions = GlxFunction<Extensions>("glXQueryExtensionsString");
    if (!display || !drawable || !context || !query || !extensions || !display() || !drawable() || !context()) return nullptr;
    const int kScreen = 0x800C;   // GLX_SCREEN
    int screen = 0;
    query(display(), context(), kScreen, &screen);
    // glXGetProcAddress answers for any name: only the extension string says it is there.
    const char* names = extensions(display(), screen);
    if (!names || !std::strstr(names, "GLX_MESA_copy_sub_buffer")) return nullptr;
    auto present = std::make_unique<PartialPresent>();
    present->window_ = window;
    present->renderer_ = renderer;
    present->display_ = display();
    present->drawable_ = drawable();
    present->copy_ = GlxFunction<CopySubBuffer>("glXCopySubBufferMESA");
    present->flush_ = GlxFunction<Flush>("glFlush");
    // Xlib is loaded already (SDL uses it); this only finds its function.
    present->x11_ = SDL_LoadObject("libX11.so.6");
    if (present->x11_) present->geometry_ = reinterpret_cast<GetGeometry>(SDL_LoadFunction(present->x11_, "XGetGeometry"));
    if (!present->copy_ || !present->flush_ || !present->geometry_) return nullptr;
    Log("the window shows only what changed in each frame (GLX_MESA_copy_sub_buffer)");
    return present;
}

PartialPresent::~PartialPresent() {
    if (x11_) SDL_UnloadObject(x11_);
}

bool PartialPresent::WindowSize(int& width, int& height) const {
    unsigned long root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!geometry_(display_, drawable_, &root, &x, &y, &w, &h, &border, &depth)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PartialPresent::Present(const Damage& parts) {
    // Mesa sizes the back buffer to the X window when it is drawn after a swap (or a new
    // viewport), not when the window changes: a part copied from outside the buffer is refused
    // by the X server, and Xlib ends the program. A window whose size changed since the last
    // present is swapped whole instead, and later frames copy parts of a buffer of its size.
    int w = 0, h = 0;
    if (!WindowSize(w, h) || w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        SDL_RenderPresent(renderer_);
        return false;
    }
    SDL_RenderFlush(renderer_);
    flush_();
    // GL counts rows from the bottom.
    if (parts.all()) {
        copy_(display_, drawable_, 0, 0, w, h);
        return true;
    }
    for (const PixelRect& r : parts.rects()) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0), x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
        if (x1 > x0 && y1 > y0) copy_(display_, drawable_, x0, h - y1, x1 - x0, y1 - y0);
    }
    return true;
}

}  // namespace engine
