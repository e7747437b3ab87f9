#include "engine/internal/PartialPresent.h"

#include "engine/Log.h"
#include "engine/internal/WindowRenderer.h"

#include <SDL.h>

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
    if (!present->copy_ || !present->flush_) return nullptr;
    Log("the window shows only what changed in each frame (GLX_MESA_copy_sub_buffer)");
    return present;
}

void PartialPresent::Present(const Damage& parts) {
    SDL_RenderFlush(renderer_);
    flush_();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // GL counts rows from the bottom.
    if (parts.all()) return copy_(display_, drawable_, 0, 0, w, h);
    for (const PixelRect& r : parts.rects()) copy_(display_, drawable_, r.x, h - r.y - r.h, r.w, r.h);
}

}  // namespace engine
