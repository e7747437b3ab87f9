#include "engine/internal/Graphics.h"

#include "engine/Log.h"
#include "engine/internal/Blit.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {
Graphics* currentGraphics = nullptr;
constexpr std::uint64_t kTextKeepFrames = 120;   // unused text pictures live this long

std::string MatchFont(const char* pattern, std::string* family) {
    if (!FcInit()) return {};
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!query) return {};
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    std::string file;
    if (match) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) *family = reinterpret_cast<char*>(value);
        FcPatternDestroy(match);
    }
    return file;
}
}  // namespace

std::string FindFontFile(bool bold) {
    std::string family;
    std::string file = MatchFont(bold ? "DejaVu Sans:style=Bold" : "DejaVu Sans", &family);
    // fontconfig always answers with some font; only DejaVu Sans covers our alphabets.
    if (file.empty() || family != "DejaVu Sans")
        throw std::runtime_error("the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)");
    return file;
}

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
    // Pixels are written straight only into the XRGB frame the engine makes for itself.
    if (!software_ || (surface_ && surface_->format->format != SDL_PIXELFORMAT_RGB888)) surface_ = nullptr;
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
    TTF_Quit();
    if (currentGraphics == this) currentGraphics = nullptr;
}

Graphics* Graphics::current() { return currentGraphics; }

void Graphics::Forget(Texture* texture) {
    if (!currentGraphics) return;
    Graphics& g = *currentGraphics;
    // A picture drawn only pre-shrunk has no plain copy, and its shrunk copies must go too:
    // a later texture at the same address would otherwise be drawn with them.
    bool had = g.ForgetScaled(texture);
    had = g.turned_.erase(texture) > 0 || had;
    if (auto it = g.uploaded_.find(texture); it != g.uploaded_.end()) {
        for (auto& copy : it->second)
            if (copy.texture) SDL_DestroyTexture(copy.texture);
        g.uploaded_.erase(it);
        had = true;
    }
    texture->native = nullptr;
    if (had) ++g.forgotten_;
}

bool Graphics::ForgetScaled(Texture* texture) {
    return std::erase_if(scaled_, [&](auto& entry) {
               if (entry.first.texture != texture) return false;
               if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
               return true;
           }) > 0;
}

namespace {
// The pixels turned counter-clockwise on screen (y down) by quarterTurns * 90 degrees.
std::vector<std::uint32_t> Turned(const Texture& t, int q, int& w, int& h) {
    int W = t.width(), H = t.height();
    w = q % 2 ? H : W;
    h = q % 2 ? W : H;
    const auto& src = t.pixels();
    std::vector<std::uint32_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = q == 0 ? x : q == 1 ? W - 1 - y : q == 2 ? W - 1 - x : y;
            int sy = q == 0 ? y : q == 1 ? x : q == 2 ? H - 1 - y : H - 1 - x;
            out[static_cast<std::size_t>(y) * w + x] = src[static_cast<std::size_t>(sy) * W + sx];
        }
    return out;
}

// Shrinks straight-alpha pixels by area averaging (weighted by alpha, so transparent
// pixels do not darken the edges), one axis at a time.
std::vector<std::uint32_t> Shrink(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
    auto axis = [](int from, int to, int i, auto&& each) {
        double a = static_cast<double>(i) * from / to, b = static_cast<double>(i + 1) * from / to;
        for (int s = static_cast<int>(a); s < b && s < from; ++s) {
            double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
            if (w > 0) each(s, w);
        }
    };
    std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4);   // premultiplied, shrunk across
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            axis(sw, dw, x, [&](int s, double w) {
                std::uint32_t p = src[static_cast<std::size_t>(y) * sw + s];
                float alpha = static_cast<float>(p >> 24) * static_cast<float>(w);
                acc[0] += (p & 0xFF) * alpha;
                acc[1] += ((p >> 8) & 0xFF) * alpha;
                acc[2] += ((p >> 16) & 0xFF) * alpha;
                acc[3] += alpha;
            });
            std::copy(acc, acc + 4, &rows[(static_cast<std::size_t>(y) * dw + x) * 4]);
        }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    double area = static_cast<double>(sw) / dw * sh / dh;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            axis(sh, dh, y, [&](int s, double w) {
                const float* p = &rows[(static_cast<std::size_t>(s) * dw + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * static_cast<float>(w);
            });
            std::uint32_t a = static_cast<std::uint32_t>(std::clamp(acc[3] / area + 0.5, 0.0, 255.0));
            std::uint32_t px = a << 24;
            if (acc[3] > 0)
                for (int c = 0; c < 3; ++c)
                    px |= static_cast<std::uint32_t>(std::clamp(acc[c] / acc[3] + 0.5f, 0.f, 255.f)) << (8 * c);
            out[static_cast<std::size_t>(y) * dw + x] = px;
        }
    return out;
}

// Whole quarter turns of an angle, or -1 when it is not one.
int QuarterTurns(float degrees) {
    float q = std::round(degrees / 90);
    if (std::abs(degrees - q * 90) > 0.01f) return -1;
    return ((static_cast<int>(q) % 4) + 4) % 4;
}
}  // namespace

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

Graphics::Scaled& Graphics::ScaledCopy(Texture& texture, int q, int w, int h) {
    Scaled& copy = scaled_[{&texture, q, w, h}];
    copy.lastUsed = frame_;
    if (!copy.pixels.empty() && copy.version == texture.version) return copy;
    int tw = texture.width(), th = texture.height();
    std::vector<std::uint32_t> turned;
    const std::vector<std::uint32_t>* pixels = &texture.pixels();
    if (q != 0) {
        turned = Turned(texture, q, tw, th);
        pixels = &turned;
    }
    copy.pixels = Shrink(*pixels, tw, th, w, h);
    copy.version = texture.version;
    copy.uploaded = false;
    return copy;
}

SDL_Texture* Graphics::ScaledTexture(Scaled& copy, int w, int h) {
    if (!copy.texture) copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!copy.texture) return nullptr;
    if (!copy.uploaded) SDL_UpdateTexture(copy.texture, nullptr, copy.pixels.data(), w * 4);
    copy.uploaded = true;
    return copy.texture;
}

const std::vector<std::uint32_t>* Graphics::TurnedPixels(Texture& texture, int q) {
    if (q == 0) return &texture.pixels();
    auto& copy = turned_[&texture][static_cast<std::size_t>(q - 1)];
    if (copy.pixels.empty() || copy.version != texture.version) {
        int w = 0, h = 0;
        copy.pixels = Turned(texture, q, w, h);
        copy.version = texture.version;
    }
    return &copy.pixels;
}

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

SDL_Texture* Graphics::Native(Texture& texture, int q) {
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    auto& copies = uploaded_[&texture];
    Uploaded& copy = copies[static_cast<std::size_t>(q)];
    if (copy.texture && copy.version == texture.version) return copy.texture;
    int w = texture.width(), h = texture.height();
    std::vector<std::uint32_t> turned;
    if (q != 0) turned = Turned(texture, q, w, h);
    int cw = 0, ch = 0;
    if (copy.texture) SDL_QueryTexture(copy.texture, nullptr, nullptr, &cw, &ch);
    if (!copy.texture || cw != w || ch != h) {
        if (copy.texture) SDL_DestroyTexture(copy.texture);
        copy.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!copy.texture) {
            Log("cannot create a texture of {}x{}: {}", w, h, SDL_GetError());
            return nullptr;
        }
    }
    SDL_UpdateTexture(copy.texture, nullptr, q == 0 ? texture.pixels().data() : turned.data(), w * 4);
    copy.version = texture.version;
    if (q == 0) texture.native = copy.texture;
    return copy.texture;
}

void Graphics::Clear(Color c) {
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
    int q = QuarterTurns(degrees);
    if (q > 0 && flip == SDL_FLIP_NONE) {
        if (q % 2) std::swap(size.x, size.y);
        degrees = 0;
    } else {
        q = 0;
    }
    SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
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

void Graphics::FillRect(Rect rect, Color c) {
    if (c.a == 0) return;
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
    if (native) SDL_SetTextureBlendMode(native, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, native, v, 4, indices, 6);
}

void Graphics::DrawNineSlice(Texture& texture, Rect rect, int border, Color tint) {
    SDL_Texture* native = Native(texture, 0);
    if (!native || rect.width <= 0 || rect.height <= 0) return;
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

TTF_Font* Graphics::Font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = bold ? boldFile_ : regularFile_;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        Log("cannot open the font {}: {}", file, TTF_GetError());
        return nullptr;
    }
    if (bold && boldFile_ == regularFile_) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

Graphics::TextImage* Graphics::RenderText(std::string_view text, const TextLook& look, int wrapWidth) {
    if (text.empty()) return nullptr;
    std::string key = fmt::format("{}{}{}/{}/{:02x}{:02x}{:02x}/", look.pixelSize, look.bold ? 'b' : 'r', wrapWidth,
                                  static_cast<int>(look.hAlign), look.color.r, look.color.g, look.color.b);
    key.append(text);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = Font(look.pixelSize, look.bold);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, look.hAlign == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : look.hAlign == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                  : TTF_WRAPPED_ALIGN_RIGHT);
    std::string owned(text);
    // The colour is drawn in, not tinted per draw: SDL's software blending with a colour
    // modulation costs several times a plain blend.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), SDL_Color{look.color.r, look.color.g, look.color.b, 255},
                                                          static_cast<Uint32>(std::max(wrapWidth, 0)));
    if (!surface) return nullptr;
    TextImage image;
    image.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    image.width = surface->w;
    image.height = surface->h;
    image.lastUsed = frame_;
    SDL_FreeSurface(surface);
    if (!image.texture) return nullptr;
    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = image);
}

Vec2 Graphics::MeasureText(std::string_view text, const TextLook& look, float wrapWidth) {
    TextImage* image = RenderText(text, look, look.wrap ? static_cast<int>(wrapWidth) : 0);
    return image ? Vec2{static_cast<float>(image->width), static_cast<float>(image->height)} : Vec2{};
}

void Graphics::DrawText(std::string_view text, Rect rect, const TextLook& look) {
    if (look.color.a == 0) return;
    int wrapWidth = look.wrap ? std::max(1, static_cast<int>(rect.width)) : 0;
    TextImage* image = RenderText(text, look, wrapWidth);
    if (!image) return;
    float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    float x = look.hAlign == HAlign::Left ? rect.x : look.hAlign == HAlign::Center ? rect.x + (rect.width - w) / 2 : rect.x + rect.width - w;
    float y = look.vAlign == VAlign::Top ? rect.y : look.vAlign == VAlign::Middle ? rect.y + (rect.height - h) / 2 : rect.y + rect.height - h;
    SDL_FRect dst{std::round(x), std::round(y), w, h};
    SDL_SetTextureAlphaMod(image->texture, look.color.a);
    SDL_RenderCopyF(renderer_, image->texture, nullptr, &dst);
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

void Graphics::EndFrame() {
    ++frame_;
    // A pinch makes new sizes every frame: keep only what the last frames drew.
    std::erase_if(scaled_, [&](auto& entry) {
        if (frame_ - entry.second.lastUsed <= 2) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
