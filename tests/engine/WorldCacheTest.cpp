// The world painter keeps the unchanged bottom of the z order as one picture between frames,
// and untinted pictures are blended straight onto the frame. Every frame, headless or in a
// window under the software renderer, must be exactly the headless frame SDL draws item by
// item (QEL_WORLD_CACHE=0, QEL_DIRECT_BLIT=0), whatever changes: a cell, a texture, the
// camera, the screen size, objects coming and going.
#include "EngineTestSupport.h"

#include "engine/internal/WorldPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {
constexpr int kSide = 5;

// Turns a piece at the top every frame, so every frame is drawn and the kept picture is used.
class Spinner : public ComponentOf<Spinner, Behaviour> {
public:
    void Update() override { transform().rotation += 7; }
};

// Rounded see-through corners and a see-through rim, like the game's glass cells. Larger
// than drawn, so the engine's own shrunk copies are blended.
constexpr int kCellPixels = 64;
std::vector<std::uint32_t> CellPixels(Color c) {
    const int n = kCellPixels;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            bool corner = (x < 8 || x >= n - 8) && (y < 8 || y >= n - 8);
            std::uint32_t a = corner ? 0 : (x < 5 || y < 5 || x >= n - 5 || y >= n - 5) ? 90 : c.a;
            px[static_cast<std::size_t>(y) * n + x] = c.r | c.g << 8 | c.b << 16 | a << 24;
        }
    return px;
}

std::shared_ptr<Texture> CellTexture(Color c) { return std::make_shared<Texture>(kCellPixels, kCellPixels, CellPixels(c)); }

// The cells' texture always lives at one address, as a new texture may take a dead one's.
std::shared_ptr<Texture> CellTextureInSlot(Color c) {
    alignas(Texture) static unsigned char slot[sizeof(Texture)];
    return std::shared_ptr<Texture>(new (slot) Texture(kCellPixels, kCellPixels, CellPixels(c)), [](Texture* t) { t->~Texture(); });
}

void BuildCacheScene() {
    SceneCamera(4, {30, 34, 48, 255});
    auto& bg = CreateObject("bg");
    bg.transform.localPosition = {0, 0, -1};
    auto& bgr = bg.AddComponent<Renderer>();
    bgr.size = {4.5f, 8};
    bgr.material.mainTexture = SolidTexture(270, 480, {70, 120, 190, 255});   // the screen's own size: copied unscaled
    auto cell = CellTextureInSlot({230, 240, 255, 170});
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            auto& o = CreateObject("cell" + std::to_string(r * kSide + c));
            o.transform.localPosition = {(c - 2) * 0.8f, (r - 2) * 0.8f, 0};
            auto& rend = o.AddComponent<Renderer>();
            rend.size = {0.8f, 0.8f};
            rend.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
            rend.material.mainTexture = cell;
        }
    auto piece = TwoHalvesTexture();
    for (int i = 0; i < 3; ++i) {
        auto& p = CreateObject("piece" + std::to_string(i));
        p.transform.localPosition = {i - 1.f, 0.4f * i, 0.02f};
        p.transform.rotation = i == 1 ? 90.f : 0.f;
        auto& rend = p.AddComponent<Renderer>();
        rend.size = {0.7f, 1.4f};
        rend.material.shader = Shader::Find("Custom/Rotate90m");
        rend.material.SetInt("_isRotat", i == 2);
        rend.material.mainTexture = piece;
    }
    auto& line = CreateObject("line").AddComponent<LineRenderer>();
    line.SetPosition(0, {-2, -2, 0.1f});
    line.SetPosition(1, {2, 1, 0.1f});
    line.width = 0.1f;
    auto& spinner = CreateObject("spinner");
    spinner.transform.localPosition = {1, -1.5f, 0.2f};
    auto& sr = spinner.AddComponent<Renderer>();
    sr.size = {0.6f, 0.3f};
    sr.material.shader = Shader::Find("Legacy Shaders/Transparent/Diffuse");
    sr.material.mainTexture = piece;
    spinner.AddComponent<Spinner>();
    // Controls over the world: pictures shrunk, enlarged and reaching past the screen's edge.
    auto& canvas = ui::CreateCanvas();
    auto sprite = std::make_shared<Sprite>(Sprite{"cell", CellTexture({250, 250, 250, 200})});
    ui::CreateImage(canvas, "small", {0, 1}, {60, -80}, {96, 96}, sprite);
    ui::CreateImage(canvas, "large", {1, 1}, {-20, -200}, {300, 300}, sprite);
    ui::CreateText(canvas, "title", {0.5f, 0}, {0, 80}, {1000, 120}, "Ход X · Grüße", 70);
}

Renderer& RendererOf(const std::string& name) {
    GameObject* o = FindObject(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o->GetComponent<Renderer>();
}

struct Step {
    std::string name;
    std::function<void(TestDriver&)> change;
    bool keptChanges;   // the change lies below the spinner: the kept picture must be made anew
};

const std::vector<Step>& Steps() {
    static const std::vector<Step> steps{
        {"nothing", [](TestDriver&) {}, false},
        {"a piece above the cells moves", [](TestDriver&) { FindObject("piece0")->transform.localPosition.x += 0.3f; }, true},
        {"a piece half off the screen", [](TestDriver&) { FindObject("piece2")->transform.localPosition = {2.2f, 3.8f, 0.02f}; }, true},
        {"a cell's colour", [](TestDriver&) { RendererOf("cell7").material.color = {255, 120, 120, 255}; }, true},
        {"a cell's shader", [](TestDriver&) { RendererOf("cell8").material.shader = Shader::Find("Standard"); }, true},
        {"a cell's texture", [](TestDriver&) { RendererOf("cell9").material.mainTexture = CellTexture({40, 200, 60, 200}); }, true},
        {"the texture's pixels",
         [](TestDriver&) {
             auto png = std::filesystem::temp_directory_path() / ("qel-world-cache-" + std::to_string(::getpid()) + ".png");
             SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 80, 32, SDL_PIXELFORMAT_ABGR8888);
             SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 200, 20, 160));
             IMG_SavePNG(s, png.c_str());
             SDL_FreeSurface(s);
             RendererOf("cell9").material.mainTexture->LoadImage(ReadAllBytes(png));
             std::filesystem::remove(png);
         },
         true},
        {"the cells' texture, the new one where the old one was",
         [](TestDriver&) {
             std::vector<Renderer*> sharing;
             Texture* old = RendererOf("cell0").material.mainTexture.get();
             for (int i = 0; i < kSide * kSide; ++i)
                 if (Renderer& r = RendererOf("cell" + std::to_string(i)); r.material.mainTexture.get() == old) sharing.push_back(&r);
             for (Renderer* r : sharing) r->material.mainTexture.reset();
             auto fresh = CellTextureInSlot({255, 230, 120, 170});
             for (Renderer* r : sharing) r->material.mainTexture = fresh;
         },
         true},
        {"a cell hidden", [](TestDriver&) { FindObject("cell12")->SetActive(false); }, true},
        {"a cell destroyed", [](TestDriver&) { Destroy(*FindObject("cell13")); }, true},
        {"a cell scaled", [](TestDriver&) { FindObject("cell14")->transform.localScale = {1.3f, 0.7f, 1}; }, true},
        {"a new object at the bottom",
         [](TestDriver&) {
             auto& o = CreateObject("patch");
             o.transform.localPosition = {0.5f, 0.5f, 0};
             o.AddComponent<Renderer>().material.color = {10, 250, 10, 255};
         },
         true},
        {"the camera moves", [](TestDriver&) { Camera::main()->transform().localPosition.x += 0.37f; }, true},
        {"the camera zooms in", [](TestDriver&) { Camera::main()->orthographicSize = 2.2f; }, true},
        {"the background colour", [](TestDriver&) { Camera::main()->background = {200, 30, 30, 255}; }, true},
        {"the screen size", [](TestDriver& d) { d.app().Resize(300, 420); }, true},
        {"the background hidden", [](TestDriver&) { FindObject("bg")->SetActive(false); }, true},
    };
    return steps;
}

struct Recording {
    std::vector<Frame> frames;              // after each step
    std::vector<std::size_t> reusedBefore;  // items taken from the kept picture in the first frame after the step
    std::vector<std::size_t> reusedAfter;   // and two frames later, when the kept picture has caught up
};

// The ways a frame is made: headless or in a window (SDL's software renderer on the video
// driver's own surface), item by item or with the kept picture, the latter as a copy of the
// frame's pixels (direct) or in a texture the renderer draws into.
struct Way {
    const char* name;
    bool window, cache, direct;
};
constexpr Way kItemByItem{"headless, item by item", false, false, false};
constexpr Way kWays[] = {
    {"headless, kept picture, direct", false, true, true},
    {"headless, kept picture in a target texture", false, true, false},
    {"window, item by item", true, false, false},
    {"window, kept picture, direct", true, true, true},
    {"window, kept picture in a target texture", true, true, false},
};

void Switch(const char* name, bool on) {
    if (on) unsetenv(name);
    else setenv(name, "0", 1);
}

std::unique_ptr<TestDriver> DriverFor(const Way& way) {
    return way.window ? SoftwareWindowDriver(270, 480) : std::make_unique<TestDriver>(270, 480);
}

Recording RunSteps(const Way& way) {
    Switch("QEL_WORLD_CACHE", way.cache);
    Switch("QEL_DIRECT_BLIT", way.direct);
    // The frame drawn item by item is drawn whole, every time: what the other ways must equal.
    Switch("QEL_CHANGED_ONLY", &way != &kItemByItem);
    Recording run;
    {
        SceneManager::Register("WorldCache", BuildCacheScene);
        auto driver = DriverFor(way);
        driver->LoadScene("WorldCache", 3);
        for (auto& step : Steps()) {
            step.change(*driver);
            driver->RunFrames(1);
            run.reusedBefore.push_back(WorldPainter::lastReusedItems);
            driver->RunFrames(2);
            run.reusedAfter.push_back(WorldPainter::lastReusedItems);
            run.frames.push_back(Capture(*driver));
        }
    }
    unsetenv("QEL_WORLD_CACHE");
    unsetenv("QEL_DIRECT_BLIT");
    unsetenv("QEL_CHANGED_ONLY");
    return run;
}

}  // namespace

TEST(WorldCache, EveryFrameIsTheHeadlessFrameSdlDrawsItemByItem) {
    Recording plain = RunSteps(kItemByItem);
    ASSERT_EQ(plain.frames.size(), Steps().size());
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        Recording other = RunSteps(way);
        ASSERT_EQ(other.frames.size(), Steps().size());
        for (std::size_t i = 0; i < Steps().size(); ++i) {
            SCOPED_TRACE(Steps()[i].name);
            if (!way.cache) {
                EXPECT_EQ(other.reusedAfter[i], 0u) << "QEL_WORLD_CACHE=0 still kept a picture";
            }
            EXPECT_EQ(DifferingPixels(plain.frames[i], other.frames[i]), 0);
        }
    }
    for (std::size_t i = 1; i < Steps().size(); ++i) {
        // The step shows: the picture is not simply the one before it.
        SCOPED_TRACE(Steps()[i].name);
        if (Steps()[i].name != "nothing") {
            EXPECT_GT(DifferingPixels(plain.frames[i - 1], plain.frames[i]), 0);
        }
    }
}

TEST(WorldCache, KeepsTheUnchangedBottomAndMakesItAnewAfterAChangeThere) {
    for (const Way& way : kWays) {
        if (!way.cache) continue;
        SCOPED_TRACE(way.name);
        Recording cached = RunSteps(way);
        // Background, cells, pieces and the line stay; the spinner on top changes every frame.
        for (std::size_t i = 0; i < Steps().size(); ++i) {
            SCOPED_TRACE(Steps()[i].name);
            EXPECT_GE(cached.reusedAfter[i], 1u + kSide * kSide - 2) << "the bottom of the world is drawn one by one";
            if (i == 0) continue;
            // Right after a change in the kept part, only what lies below the change is reused.
            if (Steps()[i].keptChanges) {
                EXPECT_LT(cached.reusedBefore[i], cached.reusedAfter[i - 1]);
            } else {
                EXPECT_EQ(cached.reusedBefore[i], cached.reusedAfter[i - 1]);
            }
        }
    }
}
