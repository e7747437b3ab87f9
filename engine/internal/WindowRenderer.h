#pragma once
// The renderer of a window. OpenGL where it runs on a graphics device; SDL's software
// renderer where OpenGL would itself draw in software (no device, or Mesa's llvmpipe, as
// under Xvfb), since drawing straight on the window's pixels is then several times faster
// and starts without setting up a GL context. SDL_RENDER_DRIVER, when set, decides alone.
struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// nullptr with SDL_GetError() set when no renderer at all can be made.
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);
// An OpenGL renderer whose GL draws in software (Mesa's llvmpipe, softpipe, swrast).
bool RasterisesInSoftware(SDL_Renderer* renderer);

}  // namespace engine
