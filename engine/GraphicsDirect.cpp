// Graphics' direct pixel work on a frame it may write: pictures blitted straight onto it.
#include "engine/internal/Graphics.h"

#include "engine/internal/Blit.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

// Straight onto the frame's pixels, clipped to it; the same colours SDL would give.
// A cut keeps it inside that rectangle too.
void Graphics::BlitToFrame(const std::vector<std::uint32_t>& pixels, int w, int h, int x, int y, Blend blend, const PixelRect* cut) {
    SDL_RenderFlush(renderer_);   // what SDL still holds goes first
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, surface_->w), y1 = std::min(y + h, surface_->h);
    if (cut) {
        x0 = std::max(x0, cut->x);
        y0 = std::max(y0, cut->y);
        x1 = std::min(x1, cut->x + cut->w);
        y1 = std::min(y1, cut->y + cut->h);
    }
    if (x1 <= x0 || y1 <= y0 || pixels.size() < static_cast<std::size_t>(w) * h) return;
    auto* rows = static_cast<std::uint8_t*>(surface_->pixels);
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src = pixels.data() + static_cast<std::size_t>(row - y) * w + (x0 - x);
        auto* dst = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::size_t>(row) * surface_->pitch) + x0;
        if (blend == Blend::Opaque) blit::CopyRow(src, dst, x1 - x0);
        else blit::BlendRow(src, dst, x1 - x0);
    }
}

}  // namespace engine
