// Graphics' kept picture (the layer): a copy of the frame's pixels where the frame can be
// written (and direct pixel work is not switched off), else a texture the renderer draws into.
// Where the frame keeps its pixels between frames, only the parts drawn since it last equalled
// the layer go back: a pulsing piece costs its own rectangle, not the whole 8 MB frame.
#include "engine/internal/Graphics.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {
// Copies the rectangles (all rows when `parts` is the whole frame) between two XRGB pictures
// of the same size, each with its own row pitch in bytes.
void CopyParts(const Damage& parts, int width, int height, const std::uint8_t* from, std::size_t fromPitch,
               std::uint8_t* to, std::size_t toPitch) {
    auto copy = [&](const PixelRect& r) {
        const std::size_t bytes = static_cast<std::size_t>(r.w) * 4, left = static_cast<std::size_t>(r.x) * 4;
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(to + static_cast<std::size_t>(y) * toPitch + left, from + static_cast<std::size_t>(y) * fromPitch + left, bytes);
    };
    if (parts.all()) return copy({0, 0, width, height});
    for (const PixelRect& r : parts.rects()) copy(r);
}
}  // namespace

void Graphics::SetFrame(SDL_Surface* frame) {
    // Pixels are written straight only into an XRGB frame that SDL's software renderer draws on.
    surface_ = software_ && frame && frame->format->format == SDL_PIXELFORMAT_RGB888 ? frame : nullptr;
    // Another surface (a window's is made anew when the window changes) holds none of our pixels.
    if (frame != damageSurface_ || (frame && frame->pixels != damagePixels_)) {
        frameDamage_.All();
        frameUnknown_ = true;
    }
    damageSurface_ = frame;
    damagePixels_ = frame ? frame->pixels : nullptr;
}

void Graphics::Presented() {
    if (!FrameKeepsPixels()) {
        frameDamage_.All();
        frameUnknown_ = true;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    presentDamage_.SetBounds(w, h);
    presentDamage_.Clear();
}

bool Graphics::SavePixels() {
    SDL_RenderFlush(renderer_);
    const int w = surface_->w, h = surface_->h;
    frameDamage_.SetBounds(w, h);
    const std::size_t size = static_cast<std::size_t>(w) * h;
    if (layerWidth_ != w || layerHeight_ != h || layer_.size() != size) frameDamage_.All();
    layerWidth_ = w;
    layerHeight_ = h;
    layer_.resize(size);
    CopyParts(frameDamage_, w, h, static_cast<const std::uint8_t*>(surface_->pixels), static_cast<std::size_t>(surface_->pitch),
              reinterpret_cast<std::uint8_t*>(layer_.data()), static_cast<std::size_t>(w) * 4);
    frameDamage_.Clear();
    return true;
}

void Graphics::RestorePixels(const Damage& parts) {
    SDL_RenderFlush(renderer_);   // what SDL still holds goes first
    lastRestored_ = parts.Area();
    presentDamage_.AddAll(parts);
    CopyParts(parts, surface_->w, surface_->h, reinterpret_cast<const std::uint8_t*>(layer_.data()),
              static_cast<std::size_t>(surface_->w) * 4, static_cast<std::uint8_t*>(surface_->pixels),
              static_cast<std::size_t>(surface_->pitch));
}

bool Graphics::RestoreTarget(const Damage& parts) {
    lastRestored_ = parts.Area();
    presentDamage_.AddAll(parts);
    if (parts.all()) return SDL_RenderCopy(renderer_, layerTexture_, nullptr, nullptr) == 0;
    bool ok = true;
    for (const PixelRect& r : parts.rects()) {
        const SDL_Rect part{r.x, r.y, r.w, r.h};
        ok = SDL_RenderCopy(renderer_, layerTexture_, &part, &part) == 0 && ok;
    }
    return ok;
}

bool Graphics::TargetLayer(bool keep) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!layerTexture_ || layerWidth_ != w || layerHeight_ != h) {
        if (keep) return false;
        DropLayer();
        if (!SDL_RenderTargetSupported(renderer_)) return false;
        layerTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!layerTexture_) return false;
        SDL_SetTextureBlendMode(layerTexture_, SDL_BLENDMODE_NONE);
        // Copied pixel for pixel: nearest sampling lets a GL rasteriser take its plain-copy path.
        SDL_SetTextureScaleMode(layerTexture_, SDL_ScaleModeNearest);
        layerWidth_ = w;
        layerHeight_ = h;
    }
    if (SDL_SetRenderTarget(renderer_, layerTexture_) != 0) return false;
    intoLayer_ = true;
    layerDamage_.SetBounds(w, h);
    layerDamage_.Clear();
    return true;
}

bool Graphics::OpenLayer(bool keep, Color background) {
    if (keep && !LayerFits()) return false;
    if (PixelLayer()) {
        frameDamage_.SetBounds(surface_->w, surface_->h);
        layerOpen_ = true;
        if (keep) {
            RestorePixels(frameDamage_);
            frameDamage_.Clear();
        } else {
            Clear(background);
        }
        return true;
    }
    if (!TargetLayer(keep)) return false;
    layerOpen_ = true;
    if (!keep) Clear(background);
    return true;
}

bool Graphics::CloseLayer() {
    if (PixelLayer()) {
        layerOpen_ = false;
        if (!SavePixels()) return false;
        if (inFrame_) {
            // The frame equals the layer now: nothing drawn before shows on it.
            SetBase(Base::Kind::Layer);
            shown_.clear();
        }
        return true;
    }
    if (!layerTexture_ || SDL_GetRenderTarget(renderer_) != layerTexture_) return false;
    SDL_SetRenderTarget(renderer_, nullptr);
    intoLayer_ = false;
    layerOpen_ = false;
    // The frame now differs from the layer where the layer changed, too.
    frameDamage_.AddAll(layerDamage_);
    if (inFrame_) layerChanged_.AddAll(layerDamage_);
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
    if (Noting()) {
        SetBase(Base::Kind::Layer);
        return true;
    }
    frameDamage_.SetBounds(layerWidth_, layerHeight_);
    if (!FrameKeepsPixels()) frameDamage_.All();
    bool ok = true;
    if (PixelLayer()) RestorePixels(frameDamage_);
    else ok = RestoreTarget(frameDamage_);
    frameDamage_.Clear();
    return ok;
}

void Graphics::DropLayer() {
    if (layerTexture_) {
        if (SDL_GetRenderTarget(renderer_) == layerTexture_) SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(layerTexture_);
    }
    intoLayer_ = false;
    layerOpen_ = false;
    layerTexture_ = nullptr;
    layer_.clear();
    layer_.shrink_to_fit();
    layerWidth_ = layerHeight_ = 0;
    frameDamage_.All();
}

}  // namespace engine
