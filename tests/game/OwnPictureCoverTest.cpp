// The player's own picture behind the play screen and the share page: in every shape of
// window and for every shape of picture it covers the whole screen (no pixel of the camera's
// clear colour is left), keeps its aspect (a round mark stays round) and is never larger than
// covering needs, also after the window changed its size or turned.
#include "tests/game/GameSceneFixture.h"
#include "tests/engine/EngineTestSupport.h"

#include "engine/Camera.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "game/LnGameMain.h"
#include "state/Ln_Ai.h"
#include "state/Ln_GlMbr.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace qel {
namespace {

// A green picture with a red disc in its middle, diameter a tenth of its shorter side (at
// least two pixels): a picture shown stretched has an oval mark.
void WriteMarkedPicture(const std::filesystem::path& file, int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 190, 60, 255));
    const double radius = std::max(1.0, std::min(width, height) / 20.0);
    const double cx = width / 2.0, cy = height / 2.0;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    const std::uint32_t red = SDL_MapRGBA(surface->format, 230, 20, 20, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) pixels[y * surface->pitch / 4 + x] = red;
        }
    const int failed = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (failed != 0) throw std::runtime_error(IMG_GetError());
}

struct Shape {
    int width, height;
};

class OwnPictureCover : public GameSceneTest {
protected:
    void Resize(int width, int height) {
        driver_.reset();
        driver_ = std::make_unique<engine::TestDriver>(width, height);
    }

    void UsePicture(Shape picture, const GameSetup& setup = {}) {
        const auto file = tempDir_ / fmt::format("picture-{}x{}.png", picture.width, picture.height);
        WriteMarkedPicture(file, picture.width, picture.height);
        ResetGameStatics(setup);
        Ln_Ai::CurTema = 2;
        Ln_Ai::BgrFileStr = file.string();
    }

    // The frame with nothing over the background: no controls, no cells.
    engine::Texture BackgroundOnly() {
        for (auto* o : {driver_->Find("Canvas"), driver_->Find("MenuCanvas"), driver_->Find("MsgBox")})
            if (o) o->SetActive(false);
        for (int i = 0; i < Ln_GlMbr::BoardSizeX * Ln_GlMbr::BoardSizeX; ++i)
            if (auto* cell = driver_->Find(fmt::format("Cell{}", i))) cell->SetActive(false);
        driver_->RunFrames(1);
        const auto file = tempDir_ / "frame.png";
        EXPECT_TRUE(driver_->SaveFrame(file));
        engine::Texture frame(1, 1);
        frame.LoadImage(engine::ReadAllBytes(file));
        clear_ = engine::Camera::main() ? engine::Camera::main()->background : engine::Color{};
        return frame;
    }

    struct Reading {
        long long clearPixels = 0;
        int markLeft = 1 << 30, markRight = -1, markTop = 1 << 30, markBottom = -1;
        bool markTouchesEdge = false;
    };

    engine::Color clear_;   // the camera's clear colour at the last frame read

    Reading Read(const engine::Texture& frame) const {
        Reading r;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const engine::Color c = frame.GetPixel(x, y);
                if (c.r == clear_.r && c.g == clear_.g && c.b == clear_.b) ++r.clearPixels;
                if (c.r > 150 && c.g < 110) {
                    r.markLeft = std::min(r.markLeft, x), r.markRight = std::max(r.markRight, x);
                    r.markTop = std::min(r.markTop, y), r.markBottom = std::max(r.markBottom, y);
                    if (x == 0 || y == 0 || x == frame.width() - 1 || y == frame.height() - 1) r.markTouchesEdge = true;
                }
            }
        return r;
    }

    void ExpectCoveredAndRound(const engine::Texture& frame) {
        const Reading r = Read(frame);
        EXPECT_EQ(r.clearPixels, 0) << "screen pixels left in the clear colour";
        ASSERT_GE(r.markRight, 0) << "the picture's middle is on the screen";
        EXPECT_FALSE(r.markTouchesEdge) << "the whole mark is on the screen";
        const int across = r.markRight - r.markLeft + 1, down = r.markBottom - r.markTop + 1;
        EXPECT_NEAR(across, down, 3 + 0.03 * std::max(across, down)) << "a round mark shows " << across << " x " << down;
    }
};

const Shape kWindows[] = {{1080, 1920}, {1920, 1080}, {720, 1280}, {1280, 720}, {1024, 768},
                          {768, 1024},  {2560, 1080}, {1080, 2400}, {1000, 1000}};
const Shape kPictures[] = {{4000, 300}, {300, 4000}, {16, 16}, {1000, 500}, {600, 900}};

TEST_F(OwnPictureCover, EveryWindowShapeAndPictureShapeOnBothBoards) {
    for (const Shape window : kWindows) {
        Resize(window.width, window.height);
        for (const Shape picture : kPictures) {
            for (const int side : {15, 25}) {
                SCOPED_TRACE(fmt::format("window {}x{}, picture {}x{}, board {}", window.width, window.height,
                                         picture.width, picture.height, side));
                UsePicture(picture, {.boardSide = side, .theme = 2});
                driver_->LoadScene("Game01");
                engine::GameObject& board = Game().gameObject();
                const auto* renderer = board.GetComponent<engine::Renderer>();
                ASSERT_EQ(renderer->material.mainTexture->name, Ln_Ai::BgrFileStr);
                const engine::Vec2 plane = renderer->WorldSize();
                EXPECT_NEAR(plane.y / plane.x, static_cast<float>(picture.height) / static_cast<float>(picture.width),
                            0.01f * plane.y / plane.x)
                    << "its aspect";
                // Covering from the board's middle and no larger: one side just reaches the view's edge.
                const engine::Camera& camera = *engine::Camera::main();
                const engine::Vec3 eye = camera.transform().position(), centre = board.transform.position();
                const float halfH = camera.orthographicSize;
                const float halfW = halfH * static_cast<float>(window.width) / static_cast<float>(window.height);
                const float needX = std::abs(eye.x - centre.x) + halfW, needY = std::abs(eye.y - centre.y) + halfH;
                EXPECT_GE(plane.x / 2, needX - 1e-3f);
                EXPECT_GE(plane.y / 2, needY - 1e-3f);
                const float pixel = 2 * halfH / static_cast<float>(window.height);   // the margin for rounding
                EXPECT_TRUE(std::abs(plane.x / 2 - needX - pixel) < 1e-3f || std::abs(plane.y / 2 - needY - pixel) < 1e-3f)
                    << "no larger than covering needs: " << plane.x << " x " << plane.y;
                ExpectCoveredAndRound(BackgroundOnly());
            }
        }
    }
}

// A window that turns rebuilds a one-player screen; a match keeps its layout, and a window
// that only grows keeps both: the picture follows the screen in each case.
TEST_F(OwnPictureCover, FollowsTheWindowWhenItGrowsOrTurns) {
    struct Step {
        int width, height;
    };
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match ? "a match" : "one player");
        Resize(1080, 1920);
        UsePicture({4000, 300}, {.theme = 2});
        Ln_GlMbr::isUseNet = match;
        driver_->LoadScene("Game01");
        for (const Step step : {Step{1920, 1080}, Step{1080, 1400}, Step{1080, 2400}, Step{2400, 1080}, Step{1080, 1920}}) {
            SCOPED_TRACE(fmt::format("{}x{}", step.width, step.height));
            driver_->app().Resize(step.width, step.height);
            driver_->RunFrames(4);
            ExpectCoveredAndRound(BackgroundOnly());
            if (auto* canvas = driver_->Find("Canvas")) canvas->SetActive(true);
        }
        Ln_GlMbr::isUseNet = false;
    }
}

TEST_F(OwnPictureCover, TheSharePageToo) {
    for (const Shape window : {Shape{1080, 1920}, Shape{1920, 1080}, Shape{2560, 1080}}) {
        for (const Shape picture : kPictures) {
            SCOPED_TRACE(fmt::format("window {}x{}, picture {}x{}", window.width, window.height, picture.width,
                                     picture.height));
            Resize(window.width, window.height);
            UsePicture(picture, {.theme = 2});
            driver_->LoadScene("FeedBack01");
            ExpectCoveredAndRound(BackgroundOnly());
            driver_->app().Resize(window.height, window.width);   // turned
            driver_->RunFrames(2);
            ExpectCoveredAndRound(BackgroundOnly());
        }
    }
}

}  // namespace
}  // namespace qel
