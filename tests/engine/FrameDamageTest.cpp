// Where the frame keeps its pixels between frames, a frame is drawn only where it differs from
// the last: the kept picture is put back there and what lies over it is drawn again, cut to
// it. A piece, a line, a control or a GUI box that moves, shrinks or goes must leave no trace
// in the very next frame, and what did not change must show as before wherever something
// changed beneath or above it: each frame is compared with the frame SDL draws whole, item by
// item, from the same state (QEL_WORLD_CACHE=0, QEL_DIRECT_BLIT=0, QEL_CHANGED_ONLY=0).
#include "EngineTestSupport.h"

#include "engine/internal/Damage.h"
#include "engine/internal/Graphics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {

TEST(Damage, HoldsWhatWasDrawnWidenedAndCutToTheFrame) {
    Damage d;
    d.SetBounds(100, 50);
    EXPECT_TRUE(d.all()) << "a new frame size is unknown everywhere";
    d.Clear();
    EXPECT_TRUE(d.none());
    d.Add(Rect{10.5f, 10.2f, 5, 5});
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_EQ(d.rects()[0], (PixelRect{8, 8, 10, 10}));   // floor and ceil, then the margin
    d.Add(Rect{11, 11, 2, 2});                            // inside: nothing new
    EXPECT_EQ(d.rects().size(), 1u);
    d.Add(Rect{90, 40, 500, 500});                        // past the edge: cut
    EXPECT_EQ(d.rects().back(), (PixelRect{88, 38, 12, 12}));
    d.Add(Rect{-1e9f, -1e9f, 5, 5});                      // far outside: nothing
    d.Add(Rect{0, 0, 0, 5});                              // empty: nothing
    EXPECT_EQ(d.rects().size(), 2u);
    d.Add(Rect{0, 0, 2e9f, 2e9f});                        // over everything
    EXPECT_TRUE(d.all());
    d.Add(Rect{1, 1, 1, 1});
    EXPECT_TRUE(d.all());
    EXPECT_EQ(d.Area(), 100 * 50);
}

TEST(Damage, ManyRectanglesMergeIntoFewThatStillCoverEveryOne) {
    Damage d;
    d.SetBounds(1000, 1000);
    d.Clear();
    std::vector<PixelRect> added;
    for (int i = 0; i < 200; ++i) {
        PixelRect r{(i * 37) % 950, (i * 91) % 950, 5 + i % 40, 5 + (i * 7) % 40};
        d.Add(r);
        added.push_back(r);
    }
    EXPECT_LE(static_cast<int>(d.rects().size()), Damage::kMaxRects);
    EXPECT_FALSE(d.all());
    for (const PixelRect& r : added) {
        // Every pixel of every rectangle lies in some held rectangle.
        for (int y = r.y; y < std::min(r.y + r.h, 1000); ++y)
            for (int x = r.x; x < std::min(r.x + r.w, 1000); ++x) {
                bool covered = false;
                for (const PixelRect& held : d.rects()) covered = covered || held.Contains({x, y, 1, 1});
                ASSERT_TRUE(covered) << x << "," << y;
            }
    }
}

// The world's cells and a kept bottom, a piece on top that the steps change, a line, controls
// (one see-through over the middle of the board) and GUI boxes over it all: a small one, and
// a modal window with a nine-sliced picture and a list cut to its inside.
struct Stage {
    Vec3 piece{0.6f, -0.4f, 0.5f};
    Vec3 pieceScale{1, 1, 1};
    float pieceTurn = 0;
    bool pieceShown = true;
    Vec2 controlAt{0, 300};
    std::string caption = "Ход X · a long caption";
    bool boxShown = true;
    Rect box{20, 40, 160, 60};
    bool lineShown = false;
    Vec3 lineTo{1.5f, 2, 0.6f};
    bool modalShown = false;
    float listScroll = 0;
};
Stage stage;

// A picture whose every pixel differs from its neighbours: a scaled or cut copy that takes
// other source pixels shows.
std::shared_ptr<Texture> PatternTexture(int w, int h) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint32_t>((x * 37) & 255) | static_cast<std::uint32_t>((y * 53) & 255) << 8 |
                static_cast<std::uint32_t>((x * y) & 255) << 16 | 0xE0000000u;
    return std::make_shared<Texture>(w, h, pixels);
}

// A picture that a step replaces by another one in the very same place in memory, drawn at
// its own size (straight from its pixels headless): the frame must not take the new one for
// the old.
std::shared_ptr<Texture> InSlot(std::optional<Texture>& slot, Color c) {
    slot.reset();
    const std::uint32_t p = c.r | c.g << 8 | c.b << 16 | static_cast<std::uint32_t>(c.a) << 24;
    slot.emplace(40, 40, std::vector<std::uint32_t>(40 * 40, p));
    return std::shared_ptr<Texture>(&*slot, [](Texture*) {});
}
std::optional<Texture> swatchSlot, patchSlot;
std::shared_ptr<Sprite> Swatch(Color c) { return std::make_shared<Sprite>(Sprite{"swatch", InSlot(swatchSlot, c)}); }

class StageGUI : public ComponentOf<StageGUI, Behaviour> {
public:
    void Update() override {
        GameObject* piece = FindObject("piece");
        piece->transform.localPosition = stage.piece;
        piece->transform.localScale = stage.pieceScale;
        piece->transform.rotation = stage.pieceTurn;
        piece->SetActive(stage.pieceShown);
        auto* control = FindObject("control")->GetComponent<RectTransform>();
        control->localPosition = stage.controlAt;
        FindObject("caption")->GetComponent<Text>()->text = stage.caption;
        GameObject* line = FindObject("line");
        line->SetActive(stage.lineShown);
        line->GetComponent<LineRenderer>()->points[1] = stage.lineTo;
    }
    void OnGUI() override {
        if (stage.boxShown) {
            GUIStyle style;
            style.backgroundColor = {250, 240, 60, 230};
            style.textColor = {20, 20, 20, 255};
            style.fontSize = 18;
            GUI::Label(stage.box, "box", style);
        }
        if (!stage.modalShown) return;
        GUI::BeginWindow(true);
        GUIStyle frame;
        frame.background = boxPicture;
        frame.border = 6;
        GUI::Label({30, 120, 210, 240}, "", frame);
        GUIStyle row;
        row.backgroundColor = {40, 60, 200, 200};
        row.textColor = {255, 255, 255, 255};
        row.fontSize = 16;
        GUI::BeginClip({45, 150, 180, 150});
        for (int i = 0; i < 8; ++i)
            GUI::Label({50, 140 + i * 32 - stage.listScroll, 170, 28}, "row " + std::to_string(i), row);
        GUI::EndClip();
        GUI::EndWindow();
    }
    std::shared_ptr<Texture> boxPicture = PatternTexture(24, 24);
};

void BuildStage() {
    SceneCamera(4, {30, 34, 48, 255});
    auto cell = SolidTexture(64, 64, {230, 240, 255, 170});
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) {
            auto& o = CreateObject("cell");
            o.transform.localPosition = {(c - 1.5f) * 1.1f, (r - 2.5f) * 1.1f, 0};
            auto& rend = o.AddComponent<Renderer>();
            rend.size = {1, 1};
            rend.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
            rend.material.mainTexture = cell;
        }
    auto& piece = CreateObject("piece");
    auto& pr = piece.AddComponent<Renderer>();
    pr.size = {0.8f, 1.6f};
    pr.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
    pr.material.mainTexture = TwoHalvesTexture();
    auto& patch = CreateObject("patch");
    patch.transform.localPosition = {-1.6f, -3.2f, 0};
    auto& patchLook = patch.AddComponent<Renderer>();
    patchLook.size = {0.5f, 0.5f};
    patchLook.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
    patchLook.material.mainTexture = InSlot(patchSlot, {90, 90, 240, 255});
    auto& line = CreateObject("line");
    auto& lr = line.AddComponent<LineRenderer>();
    lr.points[0] = {-1.5f, -2, 0.6f};
    lr.width = 0.15f;
    lr.color = {255, 200, 0, 200};
    auto& canvas = ui::CreateCanvas();
    auto sprite = std::make_shared<Sprite>(Sprite{"cell", SolidTexture(40, 40, {250, 120, 40, 200})});
    ui::CreateImage(canvas, "control", {0.5f, 0}, stage.controlAt, {200, 120}, sprite);
    auto glass = std::make_shared<Sprite>(Sprite{"glass", PatternTexture(30, 30)});
    ui::CreateImage(canvas, "cover", {0.5f, 0.5f}, {0, 0}, {300, 300}, glass);
    ui::CreateText(canvas, "caption", {0.5f, 1}, {0, -100}, {900, 100}, stage.caption, 60);
    // 160 reference units are 40 pixels here: the swatch is drawn at its own size.
    ui::CreateImage(canvas, "swatch", {0, 0}, {200, 200}, {160, 160}, Swatch({40, 200, 90, 255}));
    CreateObject("gui").AddComponent<StageGUI>();
}

// What a frame after the change must put back of the kept picture. Anew: the piece stood
// still for a frame, so the kept picture took it in, and now it changes: the kept picture is
// made anew (in a target texture that is copied whole onto the frame; a copy of the frame's
// pixels is the frame itself, and only the rest is put back).
// Any: a picture that the renderer held a copy of died, so the kept picture is not trusted and
// the frame is drawn item by item, nothing put back (in a window; headless that picture was
// drawn from its own pixels and only its place is drawn again).
enum class PutBack { Some, Anew, Any, Whole, Nothing };

struct Change {
    const char* name;
    std::function<void()> apply;
    bool shows = true;               // the picture differs from the one before
    PutBack putBack = PutBack::Some;
};

void LoseTheFrame() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&e);
}

// Each one frame apart, in this order: every step leaves pixels of the last one to clean up.
const std::vector<Change>& Changes() {
    static const std::vector<Change> changes{
        {"the piece moves far", [] { stage.piece = {-1.2f, 1.5f, 0.5f}; }},
        {"the piece shrinks (a pulse)", [] { stage.pieceScale = {0.8f, 0.8f, 1}; }},
        {"the piece turns part way", [] { stage.pieceTurn = 33; }},
        {"the piece goes past the edge", [] { stage.piece = {2.3f, -3.9f, 0.5f}; }},
        {"the piece is hidden", [] { stage.pieceShown = false; }},
        {"the piece comes back",
         [] {
             stage.pieceShown = true;
             stage.piece = {1.2f, 1.8f, 0.5f};
             stage.pieceTurn = 0;
         }},
        {"a control moves", [] { stage.controlAt = {-300, 900}; }},
        {"a caption gets shorter", [] { stage.caption.resize(1); }},
        {"the GUI box moves", [] { stage.box = {100, 380, 120, 40}; }},
        {"the GUI box goes", [] { stage.boxShown = false; }},
        {"the piece lies on a cell edge", [] { stage.piece = {0.55f, 0.55f, 0.5f}; }, true, PutBack::Anew},
        {"the piece moves under the see-through control", [] { stage.piece = {0.2f, 0.1f, 0.5f}; }},
        {"the piece pulses under the control", [] { stage.pieceScale = {0.9f, 0.9f, 1}; }},
        {"a line is drawn over the cells and the piece", [] { stage.lineShown = true; }},
        {"the line turns", [] { stage.lineTo = {1.5f, -1, 0.6f}; }},
        {"a modal box opens over the board", [] { stage.modalShown = true; }},
        {"the piece pulses under the modal box", [] { stage.pieceScale = {1.1f, 1.1f, 1}; }, true, PutBack::Anew},
        {"the box's list scrolls", [] { stage.listScroll = 13; }},
        {"the modal box closes", [] { stage.modalShown = false; }},
        {"a picture is replaced by another where it lay in memory",
         [] { FindObject("swatch")->GetComponent<Image>()->sprite = Swatch({200, 40, 160, 255}); }, true, PutBack::Any},
        {"the window's pixels may be lost", LoseTheFrame, false, PutBack::Whole},
        {"nothing changes", [] {}, false, PutBack::Nothing},
    };
    return changes;
}

enum class Where { Headless, SoftwareWindow, GlWindow };

std::unique_ptr<TestDriver> StageDriver(Where where) {
    switch (where) {
    case Where::Headless: return std::make_unique<TestDriver>(270, 480);
    case Where::SoftwareWindow: return SoftwareWindowDriver(270, 480);
    case Where::GlWindow: break;
    }
    AppOptions o;
    o.width = 270;
    o.height = 480;
    o.fixedDeltaTime = 1.f / 60;
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengl", SDL_HINT_OVERRIDE);
    std::unique_ptr<TestDriver> driver;
    // A new X server on a loaded machine may refuse its first connections for a while.
    for (int attempt = 1; !driver; ++attempt) {
        try {
            driver = std::make_unique<TestDriver>(o);
        } catch (const DisplayError&) {
            if (attempt == 240) throw;
            SDL_Delay(250);
        }
    }
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, nullptr, SDL_HINT_OVERRIDE);
    return driver;
}

// wholeFrames: every frame drawn whole, item by item, all blending left to SDL, and (in a
// GL window) swapped whole: what a frame drawn only where it changed must equal.
std::vector<Frame> RunStage(bool wholeFrames, Where where, std::vector<long long>* restored = nullptr) {
    ScopedEnv cache("QEL_WORLD_CACHE", wholeFrames ? "0" : nullptr);
    ScopedEnv direct("QEL_DIRECT_BLIT", wholeFrames ? "0" : nullptr);
    ScopedEnv changed("QEL_CHANGED_ONLY", wholeFrames ? "0" : nullptr);
    ScopedEnv present("QEL_PARTIAL_PRESENT", wholeFrames ? "0" : nullptr);
    stage = Stage{};
    std::vector<Frame> frames;
    SceneManager::Register("FrameDamage", BuildStage);
    auto driver = StageDriver(where);
    driver->LoadScene("FrameDamage", 3);
    for (const Change& change : Changes()) {
        change.apply();
        driver->app().RequestRedraw();
        driver->RunFrames(1);
        if (restored) restored->push_back(Graphics::current()->lastRestoredPixels());
        frames.push_back(Capture(*driver));
    }
    return frames;
}

void ExpectSameFrames(const std::vector<Frame>& whole, const std::vector<Frame>& changedOnly) {
    ASSERT_EQ(changedOnly.size(), whole.size());
    for (std::size_t i = 0; i < changedOnly.size(); ++i) {
        SCOPED_TRACE(Changes()[i].name);
        EXPECT_EQ(DifferingPixels(whole[i], changedOnly[i]), 0);
        if (i > 0 && Changes()[i].shows) {
            EXPECT_GT(DifferingPixels(whole[i - 1], whole[i]), 0) << "the step does not show";
        }
    }
}

TEST(FrameDamage, WhatMovedOrWentLeavesNoTraceInTheNextFrame) {
    const std::vector<Frame> whole = RunStage(true, Where::Headless);
    for (Where where : {Where::Headless, Where::SoftwareWindow}) {
        SCOPED_TRACE(where == Where::Headless ? "headless" : "window");
        ExpectSameFrames(whole, RunStage(false, where));
    }
}

// A diagonal line or the modal box costs its bounding box; all else far less.
void ExpectPutBack(const std::vector<long long>& restored) {
    ASSERT_EQ(restored.size(), Changes().size());
    const long long frame = 270 * 480;
    for (std::size_t i = 0; i < restored.size(); ++i) {
        SCOPED_TRACE(Changes()[i].name);
        switch (Changes()[i].putBack) {
        case PutBack::Some:
            EXPECT_GT(restored[i], 0);
            EXPECT_LT(restored[i], frame / 2);
            break;
        case PutBack::Anew: EXPECT_GT(restored[i], 0); break;
        case PutBack::Any: break;
        case PutBack::Whole: EXPECT_EQ(restored[i], frame); break;
        case PutBack::Nothing: EXPECT_EQ(restored[i], 0); break;
        }
    }
}

TEST(FrameDamage, AFramePutsBackOnlyWhatChangedAndNothingWhenNothingDid) {
    std::vector<long long> restored;
    RunStage(false, Where::Headless, &restored);
    ExpectPutBack(restored);
}

// Nothing asks for a redraw here: the frame loop itself must see that a picture changed,
// though the new texture took the old one's address and version (a world item's, then a
// control's).
TEST(FrameDamage, APictureInTheOldOnesPlaceShowsWithoutARedrawAsked) {
    const std::function<void()> replacements[] = {
        [] { FindObject("patch")->GetComponent<Renderer>()->material.mainTexture = InSlot(patchSlot, {240, 200, 40, 255}); },
        [] { FindObject("swatch")->GetComponent<Image>()->sprite = Swatch({200, 40, 160, 255}); },
    };
    std::vector<Frame> frames[2];
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "drawn whole" : "drawn where it changed");
        ScopedEnv changed("QEL_CHANGED_ONLY", whole ? "0" : nullptr);
        stage = Stage{};
        SceneManager::Register("FrameDamage", BuildStage);
        TestDriver driver(270, 480);
        driver.LoadScene("FrameDamage", 3);
        driver.RunFrames(2);
        Frame before = Capture(driver);
        for (const auto& replace : replacements) {
            replace();
            driver.RunFrames(1);
            frames[whole].push_back(Capture(driver));
            EXPECT_GT(DifferingPixels(before, frames[whole].back()), 0);
            before = frames[whole].back();
        }
    }
    for (std::size_t i = 0; i < frames[0].size(); ++i) EXPECT_EQ(DifferingPixels(frames[0][i], frames[1][i]), 0);
}

// OpenGL drawn by Mesa in software, in a real X window of an X server of the test's own: the
// back buffer is kept between frames and only the changed parts are drawn and shown, which
// must give the very pixels of frames drawn whole and swapped.
TEST(FrameDamage, AnOpenGlWindowDrawnWhereItChangedEqualsOneDrawnWhole) {
    XServer x;
    if (!x.error.empty()) GTEST_SKIP() << x.error;
    ScopedEnv display("DISPLAY", x.display.c_str());
    std::vector<long long> restored;
    const std::vector<Frame> whole = RunStage(true, Where::GlWindow);
    ExpectSameFrames(whole, RunStage(false, Where::GlWindow, &restored));
    // The back buffer was kept: a frame put back only the changed parts.
    ExpectPutBack(restored);
}

}  // namespace
