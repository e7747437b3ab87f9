#include "engine/internal/Graphics.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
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

Graphics::Graphics(SDL_Renderer* renderer) : renderer_(renderer) {
    regularFile_ = FindFontFile(false);
    try {
        boldFile_ = FindFontFile(true);
    } catch (const std::runtime_error&) {
        boldFile_ = regularFile_;
    }
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    currentGraphics = this;
}

Graphics::~Graphics() {
    for (auto& [texture, version] : uploaded_) {
        SDL_DestroyTexture(static_cast<SDL_Texture*>(texture->native));
        texture->native = nullptr;
    }
    for (auto& [key, image] : texts_) SDL_DestroyTexture(image.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
    if (currentGraphics == this) currentGraphics = nullptr;
}

Graphics* Graphics::current() { return currentGraphics; }

void Graphics::Forget(Texture* texture) {
    if (!currentGraphics) return;
    auto it = currentGraphics->uploaded_.find(texture);
    if (it == currentGraphics->uploaded_.end()) return;
    SDL_DestroyTexture(static_cast<SDL_Texture*>(texture->native));
    texture->native = nullptr;
    currentGraphics->uploaded_.erase(it);
}

SDL_Texture* Graphics::Native(Texture& texture) {
    auto it = uploaded_.find(&texture);
    if (it != uploaded_.end() && it->second == texture.version) return static_cast<SDL_Texture*>(texture.native);
    if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
    auto* native = it != uploaded_.end() ? static_cast<SDL_Texture*>(texture.native) : nullptr;
    int w = 0, h = 0;
    if (native) SDL_QueryTexture(native, nullptr, nullptr, &w, &h);
    if (!native || w != texture.width() || h != texture.height()) {
        if (native) SDL_DestroyTexture(native);
        native = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                   texture.width(), texture.height());
        if (!native) {
            Log("cannot create a texture of {}x{}: {}", texture.width(), texture.height(), SDL_GetError());
            uploaded_.erase(&texture);
            texture.native = nullptr;
            return nullptr;
        }
    }
    SDL_UpdateTexture(native, nullptr, texture.pixels().data(), texture.width() * 4);
    texture.native = native;
    uploaded_[&texture] = texture.version;
    return native;
}

void Graphics::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Graphics::DrawQuad(Texture* texture, Vec2 center, Vec2 size, float degrees, Color tint, Blend blend) {
    SDL_Texture* native = texture ? Native(*texture) : nullptr;
    int flip = SDL_FLIP_NONE;
    if (size.x < 0) { size.x = -size.x; flip |= SDL_FLIP_HORIZONTAL; }
    if (size.y < 0) { size.y = -size.y; flip |= SDL_FLIP_VERTICAL; }
    if (size.x <= 0 || size.y <= 0) return;
    SDL_FRect dst{center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    if (!native) {
        if (std::fmod(degrees, 180.f) == 0) {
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
        SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
        return;
    }
    SDL_SetTextureBlendMode(native, blend == Blend::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(native, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(native, blend == Blend::Opaque ? 255 : tint.a);
    if (degrees == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, native, nullptr, &dst);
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
    SDL_Texture* native = texture ? Native(*texture) : nullptr;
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
    SDL_Texture* native = Native(texture);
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
    std::string key = std::to_string(look.pixelSize) + (look.bold ? "b" : "r") + std::to_string(wrapWidth) + "/" +
                      std::to_string(static_cast<int>(look.hAlign)) + "/";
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
    // White text, tinted per draw, so one picture serves every colour.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), SDL_Color{255, 255, 255, 255},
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
    SDL_SetTextureColorMod(image->texture, look.color.r, look.color.g, look.color.b);
    SDL_SetTextureAlphaMod(image->texture, look.color.a);
    SDL_RenderCopyF(renderer_, image->texture, nullptr, &dst);
}

void Graphics::EndFrame() {
    ++frame_;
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
