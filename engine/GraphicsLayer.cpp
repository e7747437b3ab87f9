// Graphics' kept picture (the layer): a copy of the frame's pixels where the frame can be
// written (and direct pixel work is not switched off), else a texture the renderer draws into.
#include "engine/internal/Graphics.h"

#include <SDL.h>

#include <cstring>

namespace engine {

bool Graphics::SavePixels() {
    // Drawing that SDL still holds back must reach the frame before its pixels are read.
    SDL_RenderFlush(renderer_);
    layerWidth_ = surface_->w;
    layerHeight_ = surface_->h;
    const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    layer_.resize(static_cast<std::size_t>(surface_->w) * surface_->h);
    // Copied row by row because the frame's pitch may be wider than its pixels, while the layer is
    // packed without padding.
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(&layer_[static_cast<std::size_t>(y) * surface_->w],
                    static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch, row);
    return true;
}

// Trusts the layer to have the frame's size; callers check LayerFits first.
void Graphics::RestorePixels() {
    SDL_RenderFlush(renderer_);
    const std::size_t row = static_cast<std::size_t>(surface_->w) * 4;
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch,
                    &layer_[static_cast<std::size_t>(y) * surface_->w], row);
}

bool Graphics::TargetLayer(bool keep) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!layerTexture_ || layerWidth_ != w || layerHeight_ != h) {
        // A new texture would hold no earlier picture, so a request to keep one fails instead.
        if (keep) return false;
        DropLayer();
        if (!SDL_RenderTargetSupported(renderer_)) return false;
        layerTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!layerTexture_) return false;
        // The layer replaces what is on the frame, without blending.
        SDL_SetTextureBlendMode(layerTexture_, SDL_BLENDMODE_NONE);
        // Copied pixel for pixel: nearest sampling lets a GL rasteriser take its plain-copy path.
        SDL_SetTextureScaleMode(layerTexture_, SDL_ScaleModeNearest);
        layerWidth_ = w;
        layerHeight_ = h;
    }
    return SDL_SetRenderTarget(renderer_, layerTexture_) == 0;
}

// With a pixel layer, drawing goes to the frame itself and CloseLayer copies it afterwards;
// otherwise it is redirected into the texture until CloseLayer. On false the caller has no open
// layer.
bool Graphics::OpenLayer(bool keep, Color background) {
    if (keep && !LayerFits()) return false;
    if (PixelLayer()) {
        if (keep) RestorePixels();
        else Clear(background);
        return true;
    }
    if (!TargetLayer(keep)) return false;
    if (!keep) Clear(background);
    return true;
}

bool Graphics::CloseLayer() {
    if (PixelLayer()) return SavePixels();
    if (!layerTexture_ || SDL_GetRenderTarget(renderer_) != layerTexture_) return false;
    // The target returns to the frame first, since PutLayer copies the texture onto the current
    // target.
    SDL_SetRenderTarget(renderer_, nullptr);
    return PutLayer();
}

// A change of output size makes the kept picture unusable, as it is never rescaled.
bool Graphics::LayerFits() const {
    int w = 0, h = 0;
    if (PixelLayer()) {
        w = surface_->w;
        h = surface_->h;
        return !layer_.empty() && layerWidth_ == w && layerHeight_ == h;
    }
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return layerTexture_ && layerWidth_ == w && layerHeight_ == h;
}

bool Graphics::PutLayer() {
    if (!LayerFits()) return false;
    if (PixelLayer()) {
        RestorePixels();
        return true;
    }
    return SDL_RenderCopy(renderer_, layerTexture_, nullptr, nullptr) == 0;
}

void Graphics::DropLayer() {
    if (layerTexture_) {
        // The texture must not be destroyed while it is still the render target.
        if (SDL_GetRenderTarget(renderer_) == layerTexture_) SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(layerTexture_);
    }
    layerTexture_ = nullptr;
    layer_.clear();
    layer_.shrink_to_fit();
    // Zero sizes match no real frame, so LayerFits stays false until a new layer is made.
    layerWidth_ = layerHeight_ = 0;
}

}  // namespace engine
