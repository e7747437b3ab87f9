#pragma once
// The drawing backend over one SDL_Renderer: uploads textures on first use, draws
// quads, lines, nine-sliced boxes and cached text. Coordinates are screen pixels.
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/internal/Damage.h"
#include "engine/internal/Hasher.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class Blend { Opaque, Alpha };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextLook {
    int pixelSize = 20;
    bool bold = false;
    bool wrap = true;
    Color color{20, 20, 20, 255};
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
};

// Finds DejaVu Sans (regular or bold) through fontconfig; throws std::runtime_error
// naming the font package when it is not installed.
std::string FindFontFile(bool bold);
// An installed font file that has the character, for text DejaVu Sans cannot draw; empty
// when none has it (or the platform looks for none).
std::string FindFallbackFontFile(char32_t character);

// A piece of one line of text drawn in one font: a script the font shapes in its own way
// (joined Arabic letters, right to left) names it; scale < 1 shrinks a font whose glyphs
// come bigger than the line (a colour emoji font of fixed size).
struct TextRun {
    TTF_Font* font = nullptr;
    std::string text;
    const char* script = nullptr;   // ISO 15924 code, or nullptr for the font's default
    bool rightToLeft = false;
    float scale = 1;
};

class Graphics {
public:
    // frame: as SetFrame; directBlit: untinted pictures are blended onto the frame here
    // rather than by SDL. Throws when the font is missing.
    explicit Graphics(SDL_Renderer* renderer, SDL_Surface* frame = nullptr, bool directBlit = true);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* current();
    static void Forget(Texture* texture);        // a texture died: free its copy

    SDL_Renderer* renderer() const { return renderer_; }
    bool software() const { return software_; }   // SDL's software renderer
    void Clear(Color color);
    // A textured rectangle centred at `center`, turned counter-clockwise by degrees.
    // Negative sizes mirror the picture. Without a texture it is filled with `tint`.
    void DrawQuad(Texture* texture, Vec2 center, Vec2 size, float degrees, Color tint, Blend blend);
    void FillRect(Rect rect, Color color);
    void DrawLine(Vec2 a, Vec2 b, float width, Color color, Texture* texture);
    void DrawNineSlice(Texture& texture, Rect rect, int border, Color tint);
    // Cuts what SDL draws from now on to the rectangle; nullptr draws everywhere again.
    // Pictures blended straight onto a headless frame are not cut: only GUI drawing uses it.
    void SetClip(const Rect* rect);
    Vec2 MeasureText(std::string_view text, const TextLook& look, float wrapWidth);
    void DrawText(std::string_view text, Rect rect, const TextLook& look);
    void EndFrame();                             // forgets text not drawn for a while
    int fontLookups() const { return fallbackLookups_; }   // fontconfig asked for a fallback font
    // Drawing on the frame between these two is noted and done at FinishFrame, only where the
    // frame changed since it was last finished (see GraphicsFrame.cpp). Drawing into the kept
    // picture, and all drawing outside a frame, is done at once.
    void BeginFrame();
    void FinishFrame();
    // False: every frame is drawn whole (the frame it was before, to compare with).
    void DrawChangedOnly(bool on) { changedOnly_ = on; }

    // The frame whose pixels may be written here: the headless surface, or a window's surface
    // under the software renderer; nullptr for none (an accelerated renderer). Set at the
    // start of every frame, as a window's surface changes with its size. Taken only when it
    // is XRGB and the renderer is SDL's software one.
    void SetFrame(SDL_Surface* frame);

    // The kept picture (the layer), for drawing that repeats from frame to frame: drawn once,
    // put back in later frames in place of drawing it all again. It is a copy of the frame's
    // pixels where the frame can be written, else a texture the renderer draws into
    // (SDL_TEXTUREACCESS_TARGET). OpenLayer sends the drawing that follows into the layer,
    // starting from what it holds (keep, only when LayerFits) or from a clear background;
    // CloseLayer ends that and puts the layer on the frame. Both false when this renderer
    // keeps no layer: the drawing then goes on the frame as usual.
    // Where the frame keeps its pixels from one frame to the next (SDL's software renderer
    // draws on a surface of ours or of the window), only the parts drawn since the frame last
    // equalled the layer are put back, and only the parts drawn into the layer are kept.
    bool OpenLayer(bool keep, Color background);
    bool CloseLayer();
    bool LayerFits() const;     // a layer of the frame's size is kept
    bool PutLayer();            // the kept layer onto the frame; false when none fits
    void DropLayer();           // its contents are gone (the renderer lost its targets)
    // The frame's pixels may be gone or replaced (the window changed: size, full screen,
    // hidden, shown): the next PutLayer copies the whole layer.
    void FrameLost() {
        frameDamage_.All();
        presentDamage_.All();
        frameUnknown_ = true;
    }
    // The window keeps its back buffer from one present to the next (see PartialPresent).
    void KeepBackBuffer(bool keeps) { keepsBackBuffer_ = keeps; }
    // The frame's pixels are the last finished frame's, presented or not (the back buffer or
    // the window's surface keeps them): they can be read back as they are.
    bool FrameKept() const { return FrameKeepsPixels() && !frameUnknown_ && !inFrame_; }
    // What changed on the frame since the last present.
    const Damage& presentDamage() const { return presentDamage_; }
    // After each present: a frame that does not keep its pixels across a present is unknown.
    void Presented();
    // Pixels the last PutLayer or OpenLayer put back (the whole frame's count when it copied all).
    long long lastRestoredPixels() const { return lastRestored_; }
    // Counts the renderer's copies dropped because their texture died: a new texture may
    // take the old one's address, so pictures kept across frames are stale after a change.
    std::uint64_t forgottenTextures() const { return forgotten_; }

private:
    struct TextImage {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    // The renderer's copy of a texture, turned by quarterTurns * 90 degrees counter-clockwise.
    // Quarter turns are pre-turned copies, so the software renderer only scales and clips them.
    SDL_Texture* Native(Texture& texture, int quarterTurns = 0);
    // Face 0 is DejaVu Sans (its regular and bold files); the others are fallback files found
    // for characters it lacks, bold drawn by SDL_ttf. Each opened once per size.
    TTF_Font* Font(int face, int pixelSize, bool bold);
    // The face that draws the character; -1 when no installed font has it. Asked of
    // fontconfig once per character at most and remembered, so drawn text costs no lookup.
    int FaceFor(char32_t character, bool bold);
    // One line split where the font (or the script's way of shaping) changes.
    std::vector<TextRun> Runs(std::string_view line, int pixelSize, bool bold);
    TextImage* RenderText(std::string_view text, const TextLook& look, int wrapWidth);

    SDL_Renderer* renderer_;
    std::string regularFile_, boldFile_;
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int version = 0;
    };
    std::unordered_map<Texture*, std::array<Uploaded, 4>> uploaded_;   // by quarter turns
    // Software rendering only: pictures pre-shrunk to the exact pixel size they are drawn at,
    // because SDL's software scaling per draw costs several times a plain blend.
    struct ScaledKey {
        Texture* texture;
        int quarterTurns, width, height;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const {
            return std::hash<void*>()(k.texture) ^ (static_cast<std::size_t>(k.quarterTurns) << 1) ^
                   (static_cast<std::size_t>(k.width) << 8) ^ (static_cast<std::size_t>(k.height) << 24);
        }
    };
    struct Scaled {
        std::vector<std::uint32_t> pixels;   // Texture layout
        SDL_Texture* texture = nullptr;      // made when SDL draws it (tinted, or in a window)
        bool uploaded = false;
        int version = 0;
        std::uint64_t lastUsed = 0;
    };
    Scaled& ScaledCopy(Texture& texture, int quarterTurns, int width, int height);
    SDL_Texture* ScaledTexture(Scaled& copy, int width, int height);
    // The texture's pixels turned by quarter turns (its own pixels for none).
    const std::vector<std::uint32_t>* TurnedPixels(Texture& texture, int quarterTurns);
    void BlitToFrame(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y, Blend blend,
                     const PixelRect* cut = nullptr);
    struct TurnedCopy {
        std::vector<std::uint32_t> pixels;
        int version = 0;
    };
    std::unordered_map<Texture*, std::array<TurnedCopy, 3>> turned_;
    bool ForgetScaled(Texture* texture);   // true when it had any
    void DropOldScaled();
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
    bool software_ = false;
    SDL_Surface* surface_ = nullptr;
    bool directBlit_ = true;
    std::vector<std::uint32_t> layer_;       // a copy of the frame's pixels, or
    SDL_Texture* layerTexture_ = nullptr;     // the renderer's target texture
    int layerWidth_ = 0, layerHeight_ = 0;
    bool PixelLayer() const { return surface_ && directBlit_; }
    bool SavePixels();
    void RestorePixels(const Damage& parts);
    bool RestoreTarget(const Damage& parts);
    // What drawing touched: in the layer while it is the target, else on the frame.
    void Touched(Rect drawn) {
        if (intoLayer_) return layerDamage_.Add(drawn);
        frameDamage_.Add(drawn);
        presentDamage_.Add(drawn);
    }
    void TouchedAll() {
        if (intoLayer_) return layerDamage_.All();
        frameDamage_.All();
        presentDamage_.All();
    }
    bool FrameKeepsPixels() const { return software_ || keepsBackBuffer_; }
    Damage frameDamage_;     // where the frame may differ from the layer
    Damage layerDamage_;     // what was drawn into the target layer since it was opened
    Damage presentDamage_;   // what changed on the frame since the last present
    bool keepsBackBuffer_ = false;
    bool intoLayer_ = false;
    long long lastRestored_ = 0;
    SDL_Surface* damageSurface_ = nullptr;   // the frame frameDamage_ speaks of
    void* damagePixels_ = nullptr;
    bool TargetLayer(bool keep);              // the target texture of the output's size
    std::uint64_t forgotten_ = 0;
    std::unordered_map<int, TTF_Font*> fonts_;               // key: (face * 1001 + size) * 2 + bold
    std::vector<std::string> fallbackFiles_;                 // face i + 1
    std::unordered_map<std::string, std::vector<std::uint8_t>> fontBytes_;   // by file, for all sizes
    std::unordered_map<char32_t, int> faceOf_[2];            // by bold
    int fallbackLookups_ = 0;

    // The noted frame (GraphicsFrame.cpp). A step is one SDL call of a draw.
    struct Corner {
        float x = 0, y = 0;
        Color color;
        float u = 0, v = 0;
    };
    struct Step {
        enum class Kind : std::uint8_t { Copy, CopyTurned, Triangles, Fill, Blit };
        Kind kind = Kind::Fill;
        SDL_Texture* texture = nullptr;                      // Copy, CopyTurned, Triangles (may be none)
        const std::vector<std::uint32_t>* pixels = nullptr;  // Blit: its picture, src its size and place
        PixelRect src;                                       // Copy: the texture's part unless wholeSource
        bool wholeSource = true;
        Rect dst;
        float degrees = 0;                                   // CopyTurned, clockwise on screen as SDL's
        int flip = 0;
        int blend = 0;                                       // SDL_BlendMode
        Color color;                                         // colour and alpha modulation, or the fill
        std::array<Corner, 4> corners;                       // Triangles: two, 0-1-2 and 0-2-3
    };
    // One draw call: what it was asked (hashed), the pixels it may reach, its steps.
    struct Op {
        std::uint64_t hash = 0;
        PixelRect bounds;
        PixelRect clip;                                      // the GUI's clip, when hasClip
        bool hasClip = false;
        bool cutsExactly = true;
        std::uint32_t firstStep = 0;
    };
    // What lies under the ops: the kept picture, a plain colour, or nothing known.
    struct Base {
        enum class Kind : std::uint8_t { None, Layer, Color };
        Kind kind = Kind::None;
        Color color;
        friend bool operator==(const Base&, const Base&) = default;
    };
    static PixelRect ClipPixels(Rect clip);
    void CopyClipped(Step step, Rect dst, int screenWidth, int screenHeight);
    bool Noting() const;
    void Note(Hasher& what, Rect drawn, bool cutByClip = true);   // starts an op (or notes damage)
    void Emit(const Step& step);                                  // into the op, or done at once
    void SetBase(Base::Kind kind, Color color = {});
    void SetSdlClip(const PixelRect* clip);
    void Run(const Step& step, const PixelRect* cut);
    void CompareOps(Damage& redraw) const;
    std::vector<PixelRect> RedrawParts(const Damage& redraw) const;
    void RedrawPart(const PixelRect& part);
    bool changedOnly_ = true;
    bool inFrame_ = false;
    bool layerOpen_ = false;          // drawing goes into the kept picture, at once
    bool frameUnknown_ = true;        // the frame's pixels are not what was last finished
    int frameWidth_ = 0, frameHeight_ = 0;
    std::optional<PixelRect> userClip_;
    std::vector<Op> ops_, shown_;     // this frame's, and those the frame shows
    std::vector<Step> steps_;
    Base base_, shownBase_;
    Damage layerChanged_;             // the kept picture's parts drawn anew in this frame

    std::unordered_map<std::string, TextImage> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
