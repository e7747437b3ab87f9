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
    // Outside the try: an exception for the regular font leaves the constructor, while a missing
    // bold font falls back to the regular file.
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
    // Set last, so an instance whose construction threw never becomes the current one.
    currentGraphics = this;
}

Graphics::~Graphics() {
    for (auto& [texture, copies] : uploaded_) {
        for (auto& copy : copies)
            if (copy.texture) SDL_DestroyTexture(copy.texture);
        // The Texture may live on after this renderer, so it must not keep a handle to a destroyed
        // copy.
        texture->native = nullptr;
    }
    for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    // Fonts have to be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    DropLayer();
    TTF_Quit();
    // If a later Graphics has become current, it stays so.
    if (currentGraphics == this) currentGraphics = nullptr;
}

Graphics* Graphics::current() { return currentGraphics; }

// SDL's software renderer scales a picture that sticks out of the screen into a temporary
// surface of its whole size first; a zoomed-in board makes those huge. Copy only the source
// pixels that reach the screen, widened to whole pixels so the picture stays in place.
void Graphics::CopyClipped(Step step, Rect dst, int sw, int sh) {
    int tw = 0, th = 0;
    SDL_QueryTexture(step.texture, nullptr, nullptr, &tw, &th);
    step.kind = Step::Kind::Copy;
    step.dst = dst;
    step.src = {0, 0, tw, th};
    bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.width <= sw && dst.y + dst.height <= sh;
    if (inside || tw <= 0 || th <= 0) return Emit(step);
    float kx = dst.width / tw, ky = dst.height / th;   // screen pixels per source pixel
    // Example: a picture 100 wide drawn at x -255 and 1000 wide on a screen of 800 has kx 10. x0
    // is floor(25.5) = 25 and x1 is 106, cut to 100. The 75 source pixels land at x -5, 750 wide,
    // so the half-visible pixel keeps its place.
    int x0 = std::clamp(static_cast<int>(std::floor(-dst.x / kx)), 0, tw);
    int y0 = std::clamp(static_cast<int>(std::floor(-dst.y / ky)), 0, th);
    int x1 = std::clamp(static_cast<int>(std::ceil((sw - dst.x) / kx)), 0, tw);
    int y1 = std::clamp(static_cast<int>(std::ceil((sh - dst.y) / ky)), 0, th);
    if (x1 <= x0 || y1 <= y0) return;
    step.src = {x0, y0, x1 - x0, y1 - y0};
    step.wholeSource = false;
    step.dst = {dst.x + x0 * kx, dst.y + y0 * ky, step.src.w * kx, step.src.h * ky};
    Emit(step);
}

void Graphics::Clear(Color c) {
    // While noting, the clear is held as the base colour and the renderer is left alone.
    if (Noting()) return SetBase(Base::Kind::Color, c);
    TouchedAll();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Graphics::DrawQuad(Texture* texture, Vec2 center, Vec2 size, float degrees, Color tint, Blend blend) {
    // The hash takes the arguments as given, before signs and quarter turns are folded away below,
    // so a mirrored quad differs from a plain one. Serial and version make it change with the
    // picture and its contents.
    Hasher what;
    what.Add('q');
    what.Add(texture ? texture->serial() : 0);
    what.Add(texture ? texture->version : 0);
    what.Add(center);
    what.Add(size);
    what.Add(degrees);
    what.Add(tint);
    what.Add(blend);
    int flip = SDL_FLIP_NONE;
    // A negative size means a mirrored picture; from here on both sizes are positive.
    if (size.x < 0) { size.x = -size.x; flip |= SDL_FLIP_HORIZONTAL; }
    if (size.y < 0) { size.y = -size.y; flip |= SDL_FLIP_VERTICAL; }
    if (size.x <= 0 || size.y <= 0) return;
    // Nothing of it on screen: skip (a zoomed-in board has most cells outside).
    int sw = 0, sh = 0;
    SDL_GetRendererOutputSize(renderer_, &sw, &sh);
    // Half the diagonal bounds the quad at whatever angle: 30x40 reaches 25 from its centre. The
    // test may keep a quad that just misses the screen but never drops a visible one.
    float reach = std::hypot(size.x, size.y) / 2;
    if (center.x + reach < 0 || center.y + reach < 0 || center.x - reach > sw || center.y - reach > sh) return;
    int q = picture::QuarterTurns(degrees);
    // An unmirrored quarter turn becomes an upright draw of a turned picture: 60x20 with q 1 fills
    // 20x60 and degrees becomes 0. Otherwise q is 0 and the angle stays for the turned copy
    // further down.
    if (q > 0 && flip == SDL_FLIP_NONE) {
        if (q % 2) std::swap(size.x, size.y);
        degrees = 0;
    } else {
        q = 0;
    }
    Rect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    // A turned quad reports the square that holds it at every angle, not its exact outline.
    const Rect drawn = degrees == 0 ? dst : Rect{center.x - reach, center.y - reach, 2 * reach, 2 * reach};
    SDL_Texture* native = nullptr;
    if (texture && software_ && degrees == 0 && flip == SDL_FLIP_NONE && texture->width() > 0 && texture->height() > 0) {
        // Whole pixels, so neighbouring cells meet without gaps.
        float x0 = std::round(dst.x), y0 = std::round(dst.y), x1 = std::round(dst.x + dst.width), y1 = std::round(dst.y + dst.height);
        // The size comes from the rounded edges, not from rounding the width. Cells from 0 to 10.4
        // and 10.4 to 20.8 get edges 0, 10 and 21, so they are 10 and 11 wide and share an edge.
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
            // Only shrinking within 4,000,000 pixels uses a scaled copy; an enlarged or bigger
            // picture falls through to Native and is scaled when copied. The product is computed
            // in long long so that it can't overflow before the comparison.
            Scaled& copy = ScaledCopy(*texture, q, w, h);
            if (direct) pixels = &copy.pixels;
            else native = ScaledTexture(copy, w, h);
        }
        if (pixels) {
            Step step;
            step.kind = Step::Kind::Blit;
            // The step points at the cached pixels rather than owning them, so they must stay in
            // place until it has been carried out.
            step.pixels = pixels;
            // For a Blit, src is the place on the frame, not a part of the picture.
            step.src = {static_cast<int>(x0), static_cast<int>(y0), w, h};
            step.blend = blend == Blend::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            Note(what, drawn, false);   // SDL's clip never cut these
            return Emit(step);
        }
        // The native texture is drawn at the whole-pixel position and size chosen above, not at
        // the original fractions.
        if (native) dst = {x0, y0, static_cast<float>(w), static_cast<float>(h)};
    }
    if (!native && texture) native = Native(*texture, q);
    Step step;
    if (!native) {
        // Covers a null texture and one without a native copy. FillRect notes the draw under its
        // own hash, so Note is not called here first.
        if (degrees == 0) return FillRect(dst, tint);
        // A turned plain rectangle: two triangles.
        float rad = degrees * static_cast<float>(M_PI) / 180, c = std::cos(rad), s = std::sin(rad);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        step.kind = Step::Kind::Triangles;
        for (std::size_t i = 0; i < 4; ++i) {
            // A corner 10 to the right of the centre, turned by 30 degrees, moves to x +8.66 and y
            // -5, which is up on the screen.
            float x = corners[i][0] * size.x / 2, y = corners[i][1] * size.y / 2;
            // Screen y grows downward, so a counter-clockwise turn is -degrees on screen.
            step.corners[i] = {center.x + x * c + y * s, center.y - x * s + y * c, tint, 0, 0};
        }
        Note(what, drawn);
        return Emit(step);
    }
    step.texture = native;
    step.blend = blend == Blend::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // Opaque ignores the tint's alpha.
    step.color = {tint.r, tint.g, tint.b, blend == Blend::Opaque ? std::uint8_t{255} : tint.a};
    Note(what, drawn);
    // CopyClipped works out the visible part along upright axes, so turned or mirrored pictures
    // are emitted whole.
    if (degrees == 0 && flip == SDL_FLIP_NONE) return CopyClipped(step, dst, sw, sh);
    step.kind = Step::Kind::CopyTurned;
    step.dst = dst;
    // SDL turns clockwise for positive angles, the engine counter-clockwise.
    step.degrees = -degrees;
    step.flip = flip;
    Emit(step);
}

// While noting, the clip is only remembered in userClip_; otherwise it goes straight to the
// renderer. It replaces the previous clip, and nullptr removes it.
void Graphics::SetClip(const Rect* rect) {
    if (Noting()) {
        userClip_.reset();
        if (rect) userClip_ = ClipPixels(*rect);
        return;
    }
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect p = ClipPixels(*rect);
    const SDL_Rect r{p.x, p.y, p.w, p.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Graphics::FillRect(Rect rect, Color c) {
    // Returns before Note, so an invisible fill leaves no trace in what is noted.
    if (c.a == 0) return;
    Hasher what;
    what.Add('f');
    what.Add(rect);
    what.Add(c);
    Note(what, rect);
    Step step;
    step.kind = Step::Kind::Fill;
    // A fully opaque colour gives the same pixels without blending.
    step.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    step.color = c;
    step.dst = rect;
    Emit(step);
}

void Graphics::DrawLine(Vec2 a, Vec2 b, float width, Color color, Texture* texture) {
    Vec2 d = b - a;
    float length = std::hypot(d.x, d.y);
    // A zero length would divide by zero when n is computed.
    if (length <= 0 || width <= 0) return;
    Hasher what;
    what.Add('l');
    what.Add(a);
    what.Add(b);
    what.Add(width);
    what.Add(color);
    what.Add(texture ? texture->serial() : 0);
    what.Add(texture ? texture->version : 0);
    // Half the width, at right angles to the line. From (0,0) to (10,0) with width 4, n is (0,2),
    // so the band runs from y -2 to y 2.
    Vec2 n{-d.y / length * width / 2, d.x / length * width / 2};
    Step step;
    step.kind = Step::Kind::Triangles;
    step.texture = texture ? Native(*texture, 0) : nullptr;
    // The corners go around the band, and the picture is stretched once from a to b and once
    // across the width.
    step.corners = {Corner{a.x + n.x, a.y + n.y, color, 0, 0}, Corner{b.x + n.x, b.y + n.y, color, 1, 0},
                    Corner{b.x - n.x, b.y - n.y, color, 1, 1}, Corner{a.x - n.x, a.y - n.y, color, 0, 1}};
    // The bounds come from the corners, since the width makes the band stick out past a and b.
    float x0 = step.corners[0].x, y0 = step.corners[0].y, x1 = x0, y1 = y0;
    for (const Corner& corner : step.corners) {
        x0 = std::min(x0, corner.x);
        y0 = std::min(y0, corner.y);
        x1 = std::max(x1, corner.x);
        y1 = std::max(y1, corner.y);
    }
    Note(what, {x0, y0, x1 - x0, y1 - y0});
    Emit(step);
}

void Graphics::DrawNineSlice(Texture& texture, Rect rect, int border, Color tint) {
    SDL_Texture* native = Native(texture, 0);
    // Without a native texture nothing is drawn, unlike DrawQuad, which then fills with the tint.
    if (!native || rect.width <= 0 || rect.height <= 0) return;
    Hasher what;
    what.Add('n');
    what.Add(texture.serial());
    what.Add(texture.version);
    what.Add(rect);
    what.Add(border);
    what.Add(tint);
    Note(what, rect);
    Step step;
    step.kind = Step::Kind::Copy;
    step.texture = native;
    step.blend = SDL_BLENDMODE_BLEND;
    step.color = tint;
    int tw = texture.width(), th = texture.height();
    // At most half the shorter side, so opposite borders can't overlap in the picture: border 20
    // on 32x32 becomes 16 and leaves an empty middle.
    int b = std::clamp(border, 0, std::min(tw, th) / 2);
    // In a small rectangle the drawn borders shrink: b 8 in a width of 10 gives 5 on each side.
    // The source borders keep their size, so the corners are squeezed, not cut.
    float db = std::min({static_cast<float>(b), rect.width / 2, rect.height / 2});
    if (b == 0) {
        step.src = {0, 0, tw, th};
        step.dst = rect;
        return Emit(step);
    }
    step.wholeSource = false;
    // Four cut positions per axis bound three strips. Corners keep the border size, edges stretch
    // along one axis and the centre along both.
    const int sx[4] = {0, b, tw - b, tw}, sy[4] = {0, b, th - b, th};
    const float dx[4] = {rect.x, rect.x + db, rect.x + rect.width - db, rect.x + rect.width};
    const float dy[4] = {rect.y, rect.y + db, rect.y + rect.height - db, rect.y + rect.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            step.src = {sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            step.dst = {dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Skips empty strips, such as the middle when the borders take up the whole picture or
            // rectangle.
            if (step.src.w > 0 && step.src.h > 0 && step.dst.width > 0 && step.dst.height > 0) Emit(step);
        }
}

}  // namespace engine
