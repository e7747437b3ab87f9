// Graphics' direct pixel work on the headless frame: pictures blitted straight onto it, and
// a kept copy of it (the layer) saved and put back.
#include "engine/internal/Graphics.h"

#include "engine/internal/Blit.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

// Straight onto the frame's pixels, clipped to it; the same colours SDL would give.
void Graphics::BlitToFrame(const std::vector<std::uint32_t>& pixels, int w, int h, int x, int y, Blend blend) {
    SDL_RenderFlush(renderer_);   // what SDL still holds goes first
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, surface_->w), y1 = std::min(y + h, surface_->h);
    if (x1 <= x0 || y1 <= y0 || pixels.size() < static_cast<std::size_t>(w) * h) return;
    auto* rows = static_cast<std::uint8_t*>(surface_->pixels);
    for (int row = y0; row < y1; ++row) {
        const std::uint32_t* src = pixels.data() + static_cast<std::size_t>(row - y) * w + (x0 - x);
        auto* dst = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::size_t>(row) * surface_->pitch) + x0;
        if (blend == Blend::Opaque) blit::CopyRow(src, dst, x1 - x0);
        else blit::BlendRow(src, dst, x1 - x0);
    }
}

bool Graphics::SaveLayer() {
    if (!surface_) return false;
    SDL_RenderFlush(renderer_);
    layerWidth_ = surface_->w;
    layerHeight_ = surface_->h;
    const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    layer_.resize(static_cast<std::size_t>(surface_->w) * surface_->h);
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(&layer_[static_cast<std::size_t>(y) * surface_->w], static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch, row);
    return true;
}

bool Graphics::RestoreLayer() {
    if (!surface_ || layer_.empty() || layerWidth_ != surface_->w || layerHeight_ != surface_->h) return false;
    SDL_RenderFlush(renderer_);
    const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch, &layer_[static_cast<std::size_t>(y) * surface_->w], row);
    return true;
}

}  // namespace engine
