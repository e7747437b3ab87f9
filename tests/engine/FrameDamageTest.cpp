// Where the frame keeps its pixels between frames, only what was drawn over the kept picture
// since the last frame is put back. A piece, a control or a GUI box that moves, shrinks or
// goes must leave no trace in the very next frame: each frame is compared with the frame SDL
// draws item by item from the same state (QEL_WORLD_CACHE=0, QEL_DIRECT_BLIT=0).
#include "EngineTestSupport.h"

#include "engine/internal/Damage.h"
#include "engine/internal/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// The world's cells and a kept bottom, a piece on top that the steps change, controls and a
// GUI box over it all.
struct Stage {
    Vec3 piece{0.6f, -0.4f, 0.5f};
    Vec3 pieceScale{1, 1, 1};
    float pieceTurn = 0;
    bool pieceShown = true;
    Vec2 controlAt{0, 300};
    std::string caption = "Ход X · a long caption";
    bool boxShown = true;
    Rect box{20, 40, 160, 60};
};
Stage stage;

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
    }
    void OnGUI() override {
        if (!stage.boxShown) return;
        GUIStyle style;
        style.backgroundColor = {250, 240, 60, 230};
        style.textColor = {20, 20, 20, 255};
        style.fontSize = 18;
        GUI::Label(stage.box, "box", style);
    }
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
    auto& canvas = ui::CreateCanvas();
    auto sprite = std::make_shared<Sprite>(Sprite{"cell", SolidTexture(40, 40, {250, 120, 40, 200})});
    ui::CreateImage(canvas, "control", {0.5f, 0}, stage.controlAt, {200, 120}, sprite);
    ui::CreateText(canvas, "caption", {0.5f, 1}, {0, -100}, {900, 100}, stage.caption, 60);
    CreateObject("gui").AddComponent<StageGUI>();
}

struct Change {
    const char* name;
    std::function<void()> apply;
};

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
             stage.piece = {0, 0, 0.5f};
             stage.pieceTurn = 0;
         }},
        {"a control moves", [] { stage.controlAt = {-300, 900}; }},
        {"a caption gets shorter", [] { stage.caption.resize(1); }},
        {"the GUI box moves", [] { stage.box = {100, 380, 120, 40}; }},
        {"the GUI box goes", [] { stage.boxShown = false; }},
        {"the piece lies on a cell edge", [] { stage.piece = {0.55f, 0.55f, 0.5f}; }},
        {"nothing changes", [] {}},
    };
    return changes;
}

std::vector<Frame> RunStage(bool itemByItem, bool window, std::vector<long long>* restored = nullptr) {
    ScopedEnv cache("QEL_WORLD_CACHE", itemByItem ? "0" : nullptr);
    ScopedEnv direct("QEL_DIRECT_BLIT", itemByItem ? "0" : nullptr);
    stage = Stage{};
    std::vector<Frame> frames;
    SceneManager::Register("FrameDamage", BuildStage);
    auto driver = window ? SoftwareWindowDriver(270, 480) : std::make_unique<TestDriver>(270, 480);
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

TEST(FrameDamage, WhatMovedOrWentLeavesNoTraceInTheNextFrame) {
    const std::vector<Frame> plain = RunStage(true, false);
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "headless");
        const std::vector<Frame> kept = RunStage(false, window);
        ASSERT_EQ(kept.size(), plain.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(Changes()[i].name);
            EXPECT_EQ(DifferingPixels(plain[i], kept[i]), 0);
            if (i > 0 && std::string(Changes()[i].name) != "nothing changes") {
                EXPECT_GT(DifferingPixels(plain[i - 1], plain[i]), 0) << "the step does not show";
            }
        }
    }
}

TEST(FrameDamage, AFramePutsBackOnlyWhatWasDrawnOverTheKeptPicture) {
    std::vector<long long> restored;
    RunStage(false, false, &restored);
    const long long frame = 270 * 480;
    // A piece, a control, a caption and a box over the kept cells: far from the whole frame.
    for (std::size_t i = 0; i < restored.size(); ++i) {
        SCOPED_TRACE(Changes()[i].name);
        EXPECT_GT(restored[i], 0);
        EXPECT_LT(restored[i], frame / 2);
    }
}

}  // namespace
