#include "engine/internal/WindowRenderer.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine {

namespace {
bool Named(const char* hint, const char* name) { return hint && std::string(hint) == name; }

// Mesa draws in software when told to, and on Linux when there is no graphics device at all.
bool GraphicsDeviceLikely() {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::string(forced) != "0") return false;
#ifdef __linux__
    std::error_code ec;
    return std::filesystem::is_directory("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec);
#else
    return true;
#endif
}

// The software renderer draws on the window's surface. Left to itself, SDL on X11 may make
// that surface an OpenGL texture drawn and swapped at every present, which costs several
// times the drawing; the X server's own shared-memory picture is the fast one here.
SDL_Renderer* SoftwareRenderer(SDL_Window* window) {
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool RasterisesInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).find("opengl") == std::string::npos) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned kRenderer = 0x1F01;   // GL_RENDERER
    const unsigned char* name = getString ? getString(kRenderer) : nullptr;
    if (!name) return false;
    std::string text = reinterpret_cast<const char*>(name);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (text.find(soft) != std::string::npos) return true;
    return false;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (asked && *asked) {
        if (Named(asked, "software")) return SoftwareRenderer(window);
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return r;
        return SoftwareRenderer(window);
    }
    if (!GraphicsDeviceLikely()) return SoftwareRenderer(window);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (r && !RasterisesInSoftware(r)) return r;
    if (r) SDL_DestroyRenderer(r);   // the window takes a software renderer after it
    return SoftwareRenderer(window);
}

}  // namespace engine
