// Graphics: its life over one renderer, and the draw calls. The rest of the class lives in
// GraphicsText.cpp (fonts and text), GraphicsCaches.cpp (the renderer's copies of pictures
// and when they are dropped) and GraphicsDirect.cpp (pixels written straight onto the frame).
#include "engine/internal/Graphics.h"

#include "engine/internal/PictureTransform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {
Graphics* currentGraphics = nullptr;
}  // namespace

Graphics::Graphics(SDL_Renderer* renderer, SDL_Surface* frame, bool directBlit)
    : renderer_(renderer), surface_(frame), directBlit_(directBlit) {
    regularFile_ = FindFontFile(false);
    try {
        boldFile_ = FindFontFile(true);
    } catch (const std::runtime_error&) {
        boldFile_ = regularFile_;
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SetFrame(frame);
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    currentGraphics = this;
}

Graphics::~Graphics() {
    for (auto& [texture, copies] : uploaded_) {
        for (auto& copy : copies)
            if (copy.texture) SDL_DestroyTexture(copy.texture);
        texture->native = nullptr;
    }
    for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    DropLayer();
    TTF_Quit();
    if (currentGraphics == this) currentGraphics = nullptr;
}

Graphics* Graphics::current() { return currentGraphics; }

// SDL's software renderer scales a picture that sticks out of the screen into a temporary
// surface of its whole size first; a zoomed-in board makes those huge. Copy only the source
// pixels that reach the screen, widened to whole pixels so the picture stays in place.
void Graphics::CopyClipped(SDL_Texture* native, SDL_FRect dst, int sw, int sh) {
    int tw = 0, th = 0;
    SDL_QueryTexture(native, nullptr, nullptr, &tw, &th);
    bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= sw && dst.y + dst.h <= sh;
    if (inside || tw <= 0 || th <= 0) {
        SDL_RenderCopyF(renderer_, native, nullptr, &dst);
        return;
    }
    float kx = dst.w / tw, ky = dst.h / th;   // screen pixels per source pixel
    int x0 = std::clamp(static_cast<int>(std::floor(-dst.x / kx)), 0, tw);
    int y0 = std::clamp(static_cast<int>(std::floor(-dst.y / ky)), 0, th);
    int x1 = std::clamp(static_cast<int>(std::ceil((sw - dst.x) / kx)), 0, tw);
    int y1 = std::clamp(static_cast<int>(std::ceil((sh - dst.y) / ky)), 0, th);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    SDL_FRect part{dst.x + x0 * kx, dst.y + y0 * ky, src.w * kx, src.h * ky};
    SDL_RenderCopyF(renderer_, native, &src, &part);
}

void Graphics::Clear(Color c) {
    TouchedAll();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Graphics::DrawQuad(Texture* texture, Vec2 center, Vec2 size, float degrees, Color tint, Blend blend) {
    int flip = SDL_FLIP_NONE;
    if (size.x < 0) { size.x = -size.x; flip |= SDL_FLIP_HORIZONTAL; }
    if (size.y < 0) { size.y = -size.y; flip |= SDL_FLIP_VERTICAL; }
    if (size.x <= 0 || size.y <= 0) return;
    // Nothing of it on screen: skip (a zoomed-in board has most cells outside).
    int sw = 0, sh = 0;
    SDL_GetRendererOutputSize(renderer_, &sw, &sh);
    float reach = std::hypot(size.x, size.y) / 2;
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > sw || center.y - reach > sh) return;
    int q = picture::QuarterTurns(degrees);
    if (q > 0 && flip == SDL_FLIP_NONE) {
        if (q % 2) std::swap(size.x, size.y);
        degrees = 0;
    } else {
        q = 0;
    }
    SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    if (degrees == 0) Touched({dst.x, dst.y, dst.w, dst.h});
    else Touched({center.x - reach, center.y - reach, 2 * reach, 2 * reach});
    SDL_Texture* native = nullptr;
    if (texture && software_ && degrees == 0 && flip == SDL_FLIP_NONE && texture->width() > 0 && texture->height() > 0) {
        // Whole pixels, so neighbouring cells meet without gaps.
        float x0 = std::round(dst.x), y0 = std::round(dst.y), x1 = std::round(dst.x + dst.w), y1 = std::round(dst.y + dst.h);
        int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
        int tw = q % 2 ? texture->height() : texture->width(), th = q % 2 ? texture->width() : texture->height();
        // Untinted pictures go straight onto a headless frame; SDL does tints.
        bool direct = directBlit_ && surface_ && tint == Color{} && (blend == Blend::Opaque || blend == Blend::Alpha);
        const std::vector<std::uint32_t>* pixels = nullptr;
        // Within a pixel of the picture's own size: copy it unscaled.
        if (std::abs(w - tw) <= 1 && std::abs(h - th) <= 1) {
            w = tw;
            h = th;
            if (direct) pixels = TurnedPixels(*texture, q);
            else native = Native(*texture, q);
        } else if (w > 0 && h > 0 && w <= tw && h <= th && static_cast<long long>(w) * h <= 4'000'000) {
            Scaled& copy = ScaledCopy(*texture, q, w, h);
            if (direct) pixels = &copy.pixels;
            else native = ScaledTexture(copy, w, h);
        }
        if (pixels) {
            BlitToFrame(*pixels, w, h, static_cast<int>(x0), static_cast<int>(y0), blend);
            return;
        }
        if (native) dst = {x0, y0, static_cast<float>(w), static_cast<float>(h)};
    }
    if (!native && texture) native = Native(*texture, q);
    if (!native) {
        if (degrees == 0) {
            FillRect({dst.x, dst.y, dst.w, dst.h}, tint);
            return;
        }
        // A turned plain rectangle: two triangles.
        float rad = degrees * static_cast<float>(M_PI) / 180, c = std::cos(rad), s = std::sin(rad);
        SDL_Vertex v[4];
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            float x = corners[i][0] * size.x / 2, y = corners[i][1] * size.y / 2;
            // Screen y grows downward, so a counter-clockwise turn is -degrees on screen.
            v[i].position = {center.x + x * c + y * s, center.y - x * s + y * c};
            v[i].color = {tint.r, tint.g, tint.b, tint.a};
            v[i].tex_coord = {0, 0};
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
        return;
    }
    SDL_SetTextureBlendMode(native, blend == Blend::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(native, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(native, blend == Blend::Opaque ? 255 : tint.a);
    if (degrees == 0 && flip == SDL_FLIP_NONE)
        CopyClipped(native, dst, sw, sh);
    else
        SDL_RenderCopyExF(renderer_, native, nullptr, &dst, -degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Graphics::SetClip(const Rect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(rect->x)), static_cast<int>(std::floor(rect->y)),
                     static_cast<int>(std::ceil(rect->width)), static_cast<int>(std::ceil(rect->height))};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Graphics::FillRect(Rect rect, Color c) {
    if (c.a == 0) return;
    Touched(rect);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderFillRectF(renderer_, &r);
}

void Graphics::DrawLine(Vec2 a, Vec2 b, float width, Color color, Texture* texture) {
    Vec2 d = b - a;
    float length = std::hypot(d.x, d.y);
    if (length <= 0 || width <= 0) return;
    Vec2 n{-d.y / length * width / 2, d.x / length * width / 2};
    SDL_Texture* native = texture ? Native(*texture, 0) : nullptr;
    SDL_Color c{color.r, color.g, color.b, color.a};
    SDL_Vertex v[4] = {
        {{a.x + n.x, a.y + n.y}, c, {0, 0}},
        {{b.x + n.x, b.y + n.y}, c, {1, 0}},
        {{b.x - n.x, b.y - n.y}, c, {1, 1}},
        {{a.x - n.x, a.y - n.y}, c, {0, 1}},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (const SDL_Vertex& corner : v) {
        x0 = std::min(x0, corner.position.x);
        y0 = std::min(y0, corner.position.y);
        x1 = std::max(x1, corner.position.x);
        y1 = std::max(y1, corner.position.y);
    }
    Touched({x0, y0, x1 - x0, y1 - y0});
    if (native) SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, native, v, 4, indices, 6);
}

void Graphics::DrawNineSlice(Texture& texture, Rect rect, int border, Color tint) {
    SDL_Texture* native = Native(texture, 0);
    if (!native || rect.width <= 0 || rect.height <= 0) return;
    Touched(rect);
    SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(native, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(native, tint.a);
    int tw = texture.width(), th = texture.height();
    int b = std::clamp(border, 0, std::min(tw, th) / 2);
    float db = std::min({static_cast<float>(b), rect.width / 2, rect.height / 2});
    if (b == 0) {
        SDL_FRect dst{rect.x, rect.y, rect.width, rect.height};
        SDL_RenderCopyF(renderer_, native, nullptr, &dst);
        return;
    }
    const int sx[4] = {0, b, tw - b, tw}, sy[4] = {0, b, th - b, th};
    const float dx[4] = {rect.x, rect.x + db, rect.x + rect.width - db, rect.x + rect.width};
    const float dy[4] = {rect.y, rect.y + db, rect.y + rect.height - db, rect.y + rect.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopyF(renderer_, native, &src, &dst);
        }
}

}  // namespace engine
