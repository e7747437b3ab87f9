// The page's copy of the pictures keeps its large opaque ones as JPEG: NAME.jpg stands in
// for a missing NAME.png, and a PNG, where there is one, always wins.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

using namespace engine;
using namespace enginetest;

namespace {
void Write(const std::filesystem::path& file, Color c, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    ASSERT_EQ(jpeg ? IMG_SaveJPG(s, file.c_str(), 95) : IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

bool Near(Color a, Color b) { return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8; }
}  // namespace

TEST(ResourcesJpeg, AJpegStandsInForAMissingPngAndAPngWinsOverIt) {
    TempDir dir;
    const Color red{200, 30, 30, 255}, blue{30, 30, 200, 255};
    Write(dir.path / "Photo.jpg", red, true);
    Write(dir.path / "Both.png", blue, false);
    Write(dir.path / "Both.jpg", red, true);
    Resources::SetSearchPaths({dir.path});
    TestDriver driver(64, 64);
    EXPECT_TRUE(Resources::Exists("Photo"));
    EXPECT_FALSE(Resources::Exists("Nowhere"));
    const auto photo = Resources::LoadTexture("Photo");
    ASSERT_EQ(photo->width(), 16);
    EXPECT_TRUE(Near(photo->GetPixel(8, 8), red));
    EXPECT_TRUE(Near(Resources::LoadTexture("Both")->GetPixel(8, 8), blue));
    Resources::SetSearchPaths({});
}
