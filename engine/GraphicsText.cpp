// Graphics' text: DejaVu Sans (found by the platform file) and, for characters it lacks,
// other installed fonts; fonts opened once per size, and each text's picture kept while it
// is drawn. Measuring draws the text too, so a text always measures as it draws.
#include "engine/internal/Graphics.h"

#include "engine/Log.h"
#include "engine/Platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
using WidthOf = std::function<int(std::string_view)>;

// The longest start of a word that fits the width, cut between UTF-8 characters; one
// character at least, so that every call makes progress.
std::size_t FittingPrefix(const WidthOf& widthOf, const std::string& word, int width) {
    std::size_t best = 0;
    for (std::size_t i = 1; i <= word.size(); ++i) {
        if (i < word.size() && (static_cast<unsigned char>(word[i]) & 0xC0) == 0x80) continue;
        if (best > 0 && widthOf(std::string_view(word).substr(0, i)) > width) break;
        best = i;
    }
    return best;
}

void BreakParagraph(const WidthOf& widthOf, std::string_view paragraph, int width, std::string& out) {
    std::string line;
    std::size_t start = 0;
    while (start <= paragraph.size()) {
        std::size_t end = paragraph.find(' ', start);
        if (end == std::string_view::npos) end = paragraph.size();
        std::string word(paragraph.substr(start, end - start));
        start = end + 1;
        if (word.empty()) continue;
        std::string joined = line.empty() ? word : line + " " + word;
        if (widthOf(joined) <= width) {
            line = std::move(joined);
            continue;
        }
        if (!line.empty()) out += line + '\n';
        line = std::move(word);
        while (line.size() > 1 && widthOf(line) > width) {
            const std::size_t cut = FittingPrefix(widthOf, line, width);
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

// Lines broken at the spaces where the next word would pass the width, each space at a
// break dropped. SDL_ttf's own wrapping keeps it at the end of the line, so a centred
// line stood half a space off the middle. A word wider than the width alone is cut
// between characters.
std::string BreakLines(const WidthOf& widthOf, std::string_view text, int width) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        BreakParagraph(widthOf, text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
                       width, out);
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

// Scripts whose letters take other shapes by their neighbours or run right to left: SDL_ttf
// shapes them with HarfBuzz only when told the script. Other letters need nothing.
struct Script {
    char32_t first, last;
    const char* code;
    bool rightToLeft;
};
constexpr Script kScripts[] = {
    {0x0590, 0x05FF, "Hebr", true},  {0x0600, 0x06FF, "Arab", true},  {0x0750, 0x077F, "Arab", true},
    {0x08A0, 0x08FF, "Arab", true},  {0x0900, 0x097F, "Deva", false}, {0x0980, 0x09FF, "Beng", false},
    {0x0B80, 0x0BFF, "Taml", false}, {0x0E00, 0x0E7F, "Thai", false}, {0xFB1D, 0xFB4F, "Hebr", true},
    {0xFB50, 0xFDFF, "Arab", true},  {0xFE70, 0xFEFF, "Arab", true},
};

const Script* ScriptOf(char32_t c) {
    for (const Script& s : kScripts)
        if (c >= s.first && c <= s.last) return &s;
    return nullptr;
}

// Spaces and ASCII signs belong to the words around them: "محمد علي" is one run, right to left.
bool Neutral(char32_t c) {
    return c == 0xA0 || (c < 0x80 && !std::isalnum(static_cast<int>(c)));
}

// The run's script and direction set on its font while it is measured or drawn, and the
// font's defaults back after, as the same font draws other text.
class Shaping {
public:
    explicit Shaping(const TextRun& run) : font_(run.script ? run.font : nullptr) {
        if (!font_) return;
        TTF_SetFontScriptName(font_, run.script);
        TTF_SetFontDirection(font_, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    }
    ~Shaping() {
        if (!font_) return;
        TTF_SetFontScriptName(font_, "Zzzz");
        TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
    }
    Shaping(const Shaping&) = delete;
    Shaping& operator=(const Shaping&) = delete;

private:
    TTF_Font* font_;
};

int RunWidth(const TextRun& run) {
    Shaping shaping(run);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) != 0) return 0;
    return static_cast<int>(std::lround(w * run.scale));
}

int LineWidth(const std::vector<TextRun>& runs) {
    int width = 0;
    for (const TextRun& run : runs) width += RunWidth(run);
    return width;
}

// The run drawn in its colour, shrunk by its scale.
SDL_Surface* RenderRun(const TextRun& run, SDL_Color color) {
    SDL_Surface* drawn = nullptr;
    {
        Shaping shaping(run);
        drawn = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), color);
    }
    if (!drawn || run.scale >= 1) return drawn;
    SDL_Surface* shrunk = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, static_cast<int>(std::lround(drawn->w * run.scale))),
                                                         std::max(1, static_cast<int>(std::lround(drawn->h * run.scale))),
                                                         32, drawn->format->format);
    if (shrunk && SDL_SoftStretchLinear(drawn, nullptr, shrunk, nullptr) != 0) {
        SDL_FreeSurface(shrunk);
        shrunk = nullptr;
    }
    SDL_FreeSurface(drawn);
    return shrunk;
}

// Lines of runs in several fonts, each line's runs on one baseline, the lines as far apart as
// the main font spaces them (more when a taller font needs it), aligned as SDL_ttf aligns
// wrapped lines.
SDL_Surface* RenderLines(const std::vector<std::vector<TextRun>>& lines, TTF_Font* main, SDL_Color color, HAlign align) {
    struct Placed {
        int ascent = 0, descent = 0, width = 0;
    };
    std::vector<Placed> placed;
    int width = 1, height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Placed p{TTF_FontAscent(main), -TTF_FontDescent(main), LineWidth(lines[i])};
        for (const TextRun& run : lines[i]) {
            p.ascent = std::max(p.ascent, static_cast<int>(std::lround(TTF_FontAscent(run.font) * run.scale)));
            p.descent = std::max(p.descent, static_cast<int>(std::lround(-TTF_FontDescent(run.font) * run.scale)));
        }
        width = std::max(width, p.width);
        height += i + 1 < lines.size() ? std::max(TTF_FontLineSkip(main), p.ascent + p.descent) : p.ascent + p.descent;
        placed.push_back(p);
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Transparent in the text's own colour, as SDL_ttf's blended text is, so edges blend clean.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, color.r, color.g, color.b, 0));
    int top = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Placed& p = placed[i];
        int x = align == HAlign::Left ? 0 : align == HAlign::Center ? (width - p.width) / 2 : width - p.width;
        for (const TextRun& run : lines[i]) {
            const int advance = RunWidth(run);
            if (SDL_Surface* drawn = RenderRun(run, color)) {
                SDL_SetSurfaceBlendMode(drawn, SDL_BLENDMODE_BLEND);
                SDL_Rect at{x, top + p.ascent - static_cast<int>(std::lround(TTF_FontAscent(run.font) * run.scale)), 0, 0};
                SDL_BlitSurface(drawn, nullptr, out, &at);
                SDL_FreeSurface(drawn);
            }
            x += advance;
        }
        top += std::max(TTF_FontLineSkip(main), p.ascent + p.descent);
    }
    return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

// Bounds on what a hostile text can make us open or ask: fallback font files, fontconfig
// lookups, remembered characters.
constexpr std::size_t kMaxFallbackFiles = 8;
constexpr int kMaxLookups = 256;
constexpr std::size_t kMaxKnownCharacters = 1 << 16;
constexpr int kProbeSize = 16;   // glyph coverage does not depend on the size
}  // namespace

TTF_Font* Graphics::Font(int face, int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const int key = (face * 1001 + pixelSize) * 2 + (bold ? 1 : 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& file = face > 0 ? fallbackFiles_[face - 1] : bold ? boldFile_ : regularFile_;
    // Read once and opened from memory at every size: FreeType reading a file stream seeks and
    // reads for each glyph, which made a new text in a large CJK font cost ten times as much.
    auto& bytes = fontBytes_[file];
    if (bytes.empty()) {
        try {
            bytes = ReadAllBytes(file);
        } catch (const std::exception& e) {
            LogProblem("cannot open the font {}: {}", file, e.what());
            return nullptr;
        }
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* font = memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
    if (!font) {
        LogProblem("cannot open the font {}: {}", file, TTF_GetError());
        return nullptr;
    }
    if (bold && (face > 0 || boldFile_ == regularFile_)) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_[key] = font;
    return font;
}

int Graphics::FaceFor(char32_t character, bool bold) {
    auto& known = faceOf_[bold ? 1 : 0];
    if (auto it = known.find(character); it != known.end()) return it->second;
    const auto has = [&](int face) {
        TTF_Font* font = Font(face, kProbeSize, bold);
        return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(character)) != 0;
    };
    int found = -1;
    for (int face = 0; face <= static_cast<int>(fallbackFiles_.size()) && found < 0; ++face)
        if (has(face)) found = face;
    if (found < 0 && fallbackLookups_ < kMaxLookups && fallbackFiles_.size() < kMaxFallbackFiles) {
        ++fallbackLookups_;
        const std::string file = FindFallbackFontFile(character);
        if (!file.empty() && file != regularFile_ && file != boldFile_ &&
            std::find(fallbackFiles_.begin(), fallbackFiles_.end(), file) == fallbackFiles_.end()) {
            fallbackFiles_.push_back(file);
            const int face = static_cast<int>(fallbackFiles_.size());
            if (!Font(face, kProbeSize, bold)) fallbackFiles_.pop_back();   // said once, not tried again
            else if (has(face)) found = face;
        }
    }
    if (known.size() < kMaxKnownCharacters) known.emplace(character, found);
    return found;
}

std::vector<TextRun> Graphics::Runs(std::string_view line, int pixelSize, bool bold) {
    std::vector<TextRun> runs;
    int runFace = -1;
    const Script* runScript = nullptr;
    // Spaces and signs after right-to-left letters: inside that run only when more of it
    // follows ("محمد علي"), else after it ("'علي'" keeps its closing quote on the right).
    std::string pending;
    const auto startRun = [&](int face, const Script* script) {
        TextRun run;
        run.font = Font(face, pixelSize, bold);
        run.script = script ? script->code : nullptr;
        run.rightToLeft = script && script->rightToLeft;
        if (face > 0 && run.font) {
            // A font much taller than the main one at the same size has fixed-size glyphs
            // (colour emoji): they are shrunk to the main font's height.
            const int main = TTF_FontHeight(Font(0, pixelSize, bold)), own = TTF_FontHeight(run.font);
            if (own > main * 3 / 2 && own > 0) run.scale = static_cast<float>(main) / static_cast<float>(own);
        }
        runs.push_back(std::move(run));
        runFace = face;
        runScript = script;
        return runs.back().font != nullptr;
    };
    const auto flushPending = [&] {
        if (pending.empty()) return true;
        if (!startRun(runFace, nullptr)) return false;
        runs.back().text = std::move(pending);
        pending.clear();
        return true;
    };
    for (std::size_t i = 0; i < line.size();) {
        const auto [c, length] = NextCodePoint(line, i);
        const int face = std::max(0, FaceFor(c, bold));
        const Script* script = ScriptOf(c);
        const std::string_view character = line.substr(i, length);
        i += length;
        if (!runs.empty() && runs.back().rightToLeft && face == runFace && Neutral(c)) {
            pending.append(character);
            continue;
        }
        if (!pending.empty()) {
            if (face == runFace && script == runScript) runs.back().text += pending, pending.clear();
            else if (!flushPending()) return {};
        }
        if (runs.empty() || face != runFace || (script != runScript && !Neutral(c)))
            if (!startRun(face, script)) return {};
        runs.back().text.append(character);
    }
    if (!flushPending()) return {};
    return runs;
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
    TTF_Font* font = Font(0, look.pixelSize, look.bold);
    if (!font) return nullptr;
    // Each character in the first font that has it; one that no installed font has becomes
    // the replacement sign U+FFFD (or "?" in a font without one), never an empty box.
    std::string drawable;
    drawable.reserve(text.size());
    bool plain = true;   // DejaVu Sans draws it all, and no script asks for shaping
    const bool hasSign = TTF_GlyphIsProvided32(font, 0xFFFD) != 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = NextCodePoint(text, i);
        const int face = c == '\n' ? 0 : FaceFor(c, look.bold);
        if (face >= 0) drawable.append(text.substr(i, length));
        else drawable.append(hasSign ? "\uFFFD" : "?");
        plain = plain && face <= 0 && !ScriptOf(c);
        i += length;
    }
    const WidthOf widthOf = [&](std::string_view line) {
        return plain ? RunWidth(TextRun{font, std::string(line)}) : LineWidth(Runs(line, look.pixelSize, look.bold));
    };
    // Broken into lines here; SDL_ttf then only starts a line at each newline.
    const std::string owned = wrapWidth > 0 ? BreakLines(widthOf, drawable, wrapWidth) : drawable;
    // The colour is drawn in, not tinted per draw: SDL's software blending with a colour
    // modulation costs several times a plain blend.
    const SDL_Color color{look.color.r, look.color.g, look.color.b, 255};
    SDL_Surface* surface = nullptr;
    if (plain) {
        TTF_SetFontWrappedAlign(font, look.hAlign == HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                      : look.hAlign == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                      : TTF_WRAPPED_ALIGN_RIGHT);
        surface = TTF_RenderUTF8_Blended_Wrapped(font, owned.c_str(), color, 0);
    } else {
        std::vector<std::vector<TextRun>> lines;
        for (std::string_view line : SplitLines(owned)) lines.push_back(Runs(line, look.pixelSize, look.bold));
        surface = RenderLines(lines, font, color, look.hAlign);
    }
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

// Measuring renders the text into the same cache, so a DrawText with the same look and wrap width
// finds the picture ready. Empty or failed text measures zero by zero.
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
    Hasher what;
    what.Add('t');
    what.Add(text);
    what.Add(rect);
    what.Add(look.pixelSize);
    what.Add(look.bold);
    what.Add(look.wrap);
    what.Add(look.color);
    what.Add(look.hAlign);
    what.Add(look.vAlign);
    Step step;
    step.kind = Step::Kind::Copy;
    step.texture = image->texture;
    step.blend = SDL_BLENDMODE_BLEND;
    step.color = {255, 255, 255, look.color.a};   // the colour is in the picture
    step.src = {0, 0, image->width, image->height};
    step.dst = {std::round(x), std::round(y), w, h};
    Note(what, step.dst);
    Emit(step);
}

}  // namespace engine
