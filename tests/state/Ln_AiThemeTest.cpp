// Board themes on a background plane, with real picture files in a temporary folder.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "engine/TestDriver.h"
#include "tests/support/PngHeaderOnly.h"
#include "game/SharedStatics.h"
#include "state/Ln_Ai.h"
#include "tests/state/TempDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// Puts board themes on a background plane through `Ln_Ai::setCurTemaBg` and checks the texture,
// shader and scale it leaves there. The static `CurTema` selects the theme; theme 2 takes its
// picture from the path in the static `BgrFileStr`, which the tests write into a temporary folder
// first. The fixture resets these shared statics around each test, starts the plane with a
// recognisable texture, shader and scale, and collects log lines. A changed background can so be
// told from a kept one, and a silent outcome from a reported one.
enum class Format { Png, Jpeg };

void WritePicture(const std::filesystem::path& file, int width, int height, Format format) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 40, 120, 200, 255));
    // Both savers return 0 on success; 90 is the JPEG quality.
    const int failed = format == Format::Png ? IMG_SavePNG(surface, file.c_str())
                                             : IMG_SaveJPG(surface, file.c_str(), 90);
    // Freed before the check, because a failed ASSERT returns from this helper at once. It ends
    // only the helper, not the calling test.
    SDL_FreeSurface(surface);
    ASSERT_EQ(failed, 0) << IMG_GetError();
}

class BoardTheme : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedStatics();
        // The sink captures this fixture, so TearDown has to replace it before `log` is destroyed.
        engine::SetLogSink([this](std::string_view line) { log.emplace_back(line); });
        background = &engine::CreateObject("Background");
        renderer = &background->AddComponent<engine::Renderer>();
        renderer->heightFromZ = true;
        // 1.5 matches none of the depths expected for own pictures (0.5 and 2), so an untouched
        // scale cannot pass for a new one.
        background->transform.localScale = {1, 1, 1.5f};
        previous = std::make_shared<engine::Texture>(4, 6);
        renderer->material.mainTexture = previous;
        // Deliberately not the shader of theme 2, so that `ExpectPreviousPictureKept` can notice
        // the switch.
        renderer->material.shader = engine::Shader::Find("Legacy Shaders/Transparent/Diffuse");
    }
    void TearDown() override {
        engine::SetLogSink({});
        ResetSharedStatics();
    }

    const engine::Material& material() const { return renderer->material; }
    engine::Vec3 scale() const { return background->transform.localScale; }

    // For theme 2 without a usable picture: texture and scale stay as SetUp left them, yet the
    // shader is switched all the same.
    void ExpectPreviousPictureKept() const {
        EXPECT_EQ(material().mainTexture, previous);
        EXPECT_EQ(scale(), (engine::Vec3{1, 1, 1.5f}));
        EXPECT_EQ(material().shader, engine::Shader::Find("Custom/Rotate90m"));
    }

    engine::TestDriver driver{108, 192};
    test::TempDir dir;
    std::vector<std::string> log;
    engine::GameObject* background = nullptr;
    engine::Renderer* renderer = nullptr;
    // Holding the texture here keeps it alive after the material drops it, so a new texture cannot
    // reuse its address and compare equal.
    std::shared_ptr<engine::Texture> previous;
};

TEST_F(BoardTheme, BuiltInThemesUseTheirPictureWithTheStandardShader) {
    // Numbers without a theme (0, 4, -7) fall back to the picture of theme 1. Theme 2 is absent
    // because it needs a file.
    const struct { int theme; const char* texture; } cases[] = {
        {1, "Sky_01"}, {3, "Blue01_fon"}, {0, "Sky_01"}, {4, "Sky_01"}, {-7, "Sky_01"},
    };
    for (const auto& c : cases) {
        Ln_Ai::CurTema = c.theme;
        Ln_Ai::setCurTemaBg(*background);
        ASSERT_NE(material().shader, nullptr) << c.theme;
        EXPECT_EQ(material().shader->name, "Standard") << c.theme;
        // Compares texture objects, not pixels, so loading the same name twice must give the same
        // object.
        EXPECT_EQ(material().mainTexture, engine::Resources::LoadTexture(c.texture)) << c.theme;
    }
}

// The picture keeps its aspect and is shrunk as it is read to at most twice the screen's
// longer side (the screen here is 108 × 192: 384 pixels).
TEST_F(BoardTheme, OwnPictureTakesItsAspectAlongTheThirdAxis) {
    // 1000 × 500 exceeds 384, so it shrinks by 0.384 to 384 × 192, with depth 500 / 1000 = 0.5.
    // 300 × 600 shrinks by 0.64 to 192 × 384, with depth 2. 200 × 100 is below the limit and is
    // not enlarged.
    const struct { const char* file; int width, height; Format format; float depth; int shownWidth, shownHeight; } cases[] = {
        {"wide.png", 1000, 500, Format::Png, 0.5f, 384, 192},
        {"tall.jpg", 300, 600, Format::Jpeg, 2.f, 192, 384},
        {"small.png", 200, 100, Format::Png, 0.5f, 200, 100},
    };
    for (const auto& c : cases) {
        WritePicture(dir / c.file, c.width, c.height, c.format);
        Ln_Ai::CurTema = 2;
        Ln_Ai::BgrFileStr = (dir / c.file).string();
        Ln_Ai::setCurTemaBg(*background);
        EXPECT_EQ(material().shader->name, "Custom/Rotate90m") << c.file;
        ASSERT_NE(material().mainTexture, nullptr) << c.file;
        EXPECT_NE(material().mainTexture, previous) << c.file;
        EXPECT_EQ(material().mainTexture->width(), c.shownWidth) << c.file;
        EXPECT_EQ(material().mainTexture->height(), c.shownHeight) << c.file;
        EXPECT_EQ(scale(), (engine::Vec3{1, 1, c.depth})) << c.file;
        EXPECT_EQ(material().GetInt("_isRotat"), 0) << c.file;
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(BoardTheme, OwnPictureIsDecodedAnewOnEveryCall) {
    WritePicture(dir / "wide.png", 1000, 500, Format::Png);
    Ln_Ai::CurTema = 2;
    Ln_Ai::BgrFileStr = (dir / "wide.png").string();
    Ln_Ai::setCurTemaBg(*background);
    // A copy of the pointer, so the first texture still exists when the second is compared with
    // it.
    const auto first = material().mainTexture;
    Ln_Ai::setCurTemaBg(*background);
    EXPECT_NE(material().mainTexture, first);
}

TEST_F(BoardTheme, OwnThemeWithoutAPictureOnlySwitchesTheShader) {
    Ln_Ai::CurTema = 2;
    Ln_Ai::setCurTemaBg(*background);
    ExpectPreviousPictureKept();
    EXPECT_TRUE(log.empty());
}

TEST_F(BoardTheme, UnreadablePictureKeepsThePreviousBackgroundAndSaysWhy) {
    // Begins with the PNG signature, so looking at the first bytes alone would not reject it.
    test::WriteFile(dir / "broken.png", "\x89PNG\r\n\x1a\n this is not really a picture");
    test::WriteFile(dir / "empty.jpg", "");
    // At four bytes a pixel this would need 1.6 GB.
    test::WritePngHeaderOnly(dir / "giant.png", 20000, 20000);   // refused before any pixel is read
    // The first file is never created and stands for a picture deleted after it was chosen.
    const char* files[] = {"vanished.png", "broken.png", "empty.jpg", "giant.png"};
    for (const char* file : files) {
        log.clear();
        Ln_Ai::CurTema = 2;
        Ln_Ai::BgrFileStr = (dir / file).string();
        Ln_Ai::setCurTemaBg(*background);
        ExpectPreviousPictureKept();
        ASSERT_EQ(log.size(), 1u) << file;
        EXPECT_NE(log[0].find(file), std::string::npos) << log[0];
        EXPECT_EQ(Ln_Ai::BgrFileStr, (dir / file).string());   // the choice itself is not forgotten
    }
}

TEST_F(BoardTheme, ObjectWithoutRendererIsLeftAlone) {
    auto& bare = engine::CreateObject("Bare");
    // A built-in theme, so the one log line comes from the missing renderer and not from a picture
    // file.
    Ln_Ai::CurTema = 3;
    Ln_Ai::setCurTemaBg(bare);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace qel
