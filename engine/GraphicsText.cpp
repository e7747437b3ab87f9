// Graphics' text: DejaVu Sans (found by the platform file), fonts opened once per size, and
// each text's picture kept while it is drawn.
#include "engine/internal/Graphics.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// The longest start of a word that fits the width, cut between UTF-8 characters; one
// character at least, so that every call makes progress.
std::size_t FittingPrefix(TTF_Font* font, const std::string& word, int width) {
    std::size_t best = 0;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        if (i < word.size() && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80) continue;
        if (best > 0 && TextWidth(font, word.substr(0, i)) > width) break;
        best = i;
    }
    return best;
}

void BreakParagraph(TTF_Font* font, std::string_view paragraph, int width, std::string& out) {
    std::string line;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string word(paragraph.substr(start, end - start));
        start = end + 1;
        if (word.empty()) continue;
        std::string joined = line.empty() ? word : line + " " + word;
        if (TextWidth(font, joined) <= width) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty()) out += line + '\n';
        line = std::move(word);
        while (line.size() > 1 && TextWidth(font, line) > width) {
            const std::size_t cut = FittingPrefix(font, line, width);
            out += line.substr(0, cut) + '\n';
            line.erase(0, cut);
        }
    }
    out += line;
}

// One UTF-8 character at text[i]: its code point and length (a broken byte counts as one
// character of its own, U+FFFD).
std::pair<char32_t, std::size_t> NextCodePoint(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return {0xFFFD, 1};
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    return {cp, length};
}

// Characters the font has no picture for (a name in Chinese, an emoji) would be drawn as
// empty boxes: each becomes the replacement sign U+FFFD, or "?" in a font without one.
std::string WithReplacements(TTF_Font* font, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const bool hasSign = TTF_GlyphIsProvided32(font, 0xFFFD) != 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = NextCodePoint(text, i);
        if (cp == '\n' || TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0) out.append(text.substr(i, length));
        else out.append(hasSign ? "\uFFFD" : "?");
        i += length;
    }
    return out;
}

// Lines broken at the spaces where the next word would pass the width, each space at a
// break dropped. SDL_ttf's own wrapping keeps it at the end of the line, so a centred
// line stood half a space off the middle. A word wider than the width alone is cut
// between characters.
std::string BreakLines(TTF_Font* font, std::string_view text, int width) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        BreakParagraph(font, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                       width, out);
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}
}  // namespace

TTF_Font* Graphics::Font(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    int key = pixelSize * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = bold ? boldFile_ : regularFile_;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        LogProblem("cannot open the font {}: {}", file, TTF_GetError());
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
    // Broken into lines here; SDL_ttf then only starts a line at each newline.
    const std::string drawable = WithReplacements(font, text);
    const std::string owned = wrapWidth > 0 ? BreakLines(font, drawable, wrapWidth) : drawable;
    // The colour is drawn in, not tinted per draw: SDL's software blending with a colour
    // modulation costs several times a plain blend.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), SDL_Color{look.color.r, look.color.g, look.color.b, 255}, 0);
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
    Touched({dst.x, dst.y, dst.w, dst.h});
    SDL_SetTextureAlphaMod(image->texture, look.color.a);
    SDL_RenderCopyF(renderer_, image->texture, nullptr, &dst);
}

}  // namespace engine
