// The engine's own blending onto the headless frame gives SDL's software colours exactly,
// for every alpha, every colour and rows of any length, in each way this processor has.
#include "engine/internal/Blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kWidth = 67, kHeight = 61;   // odd widths: rows end in a partial group of pixels

struct Pictures {
    std::vector<std::uint32_t> picture, frame;
};

Pictures RandomPictures(unsigned seed) {
    std::mt19937 random(seed);
    Pictures p{std::vector<std::uint32_t>(kWidth * kHeight), std::vector<std::uint32_t>(kWidth * kHeight)};
    for (std::size_t i = 0; i < p.picture.size(); ++i) {
        std::uint32_t px = random();
        if (i % 5 == 0) px |= 0xFF000000u;   // full and no alpha are special in both
        if (i % 7 == 0) px &= 0x00FFFFFFu;
        p.picture[i] = px;
        p.frame[i] = random();
    }
    return p;
}

// What SDL's software renderer does with the same pixels: a surface blit.
std::vector<std::uint32_t> SdlResult(const Pictures& p, SDL_BlendMode mode) {
    std::vector<std::uint32_t> picture = p.picture, frame = p.frame;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGB888);
    EXPECT_TRUE(src && dst);
    SDL_SetSurfaceBlendMode(src, mode);
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return frame;
}

template <class Row>
std::vector<std::uint32_t> OurResult(const Pictures& p, Row row) {
    std::vector<std::uint32_t> frame = p.frame;
    // Rows of every length from 1 up, so each tail length is met.
    for (int y = 0; y < kHeight; ++y) {
        int length = 1 + y % kWidth;
        row(&p.picture[static_cast<std::size_t>(y) * kWidth], &frame[static_cast<std::size_t>(y) * kWidth], length);
        row(&p.picture[static_cast<std::size_t>(y) * kWidth] + length, &frame[static_cast<std::size_t>(y) * kWidth] + length,
            kWidth - length);
    }
    return frame;
}

// Runs the test body once per supported kernel, then goes back to the fastest.
class Blit : public ::testing::TestWithParam<engine::blit::Kernel> {
protected:
    void SetUp() override {
        if (!engine::blit::Supported(GetParam())) GTEST_SKIP() << "not on this processor";
        engine::blit::Use(GetParam());
    }
    void TearDown() override { engine::blit::Use(engine::blit::Fastest()); }
};

int DifferentColours(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
    return n;
}
}  // namespace

TEST_P(Blit, BlendingMatchesSdlExactly) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Pictures p = RandomPictures(seed);
        EXPECT_EQ(DifferentColours(OurResult(p, engine::blit::BlendRow), SdlResult(p, SDL_BLENDMODE_BLEND)), 0) << "seed " << seed;
    }
}

TEST_P(Blit, OpaqueCopyMatchesSdlExactly) {
    Pictures p = RandomPictures(4);
    EXPECT_EQ(DifferentColours(OurResult(p, engine::blit::CopyRow), SdlResult(p, SDL_BLENDMODE_NONE)), 0);
}

TEST_P(Blit, EveryAlphaOverEveryFrameColourMatchesSdl) {
    // One channel value against every other, at every alpha: 256 x 256 x 256 cases.
    for (std::uint32_t a = 0; a < 256; ++a) {
        std::vector<std::uint32_t> picture(65536), frame(65536);
        for (std::uint32_t i = 0; i < 65536; ++i) {
            std::uint32_t s = i & 0xFF, d = i >> 8;
            picture[i] = a << 24 | s << 16 | (255 - s) << 8 | s;   // ABGR
            frame[i] = d << 16 | d << 8 | (255 - d);               // XRGB
        }
        std::vector<std::uint32_t> ours = frame, sdl = frame;
        engine::blit::BlendRow(picture.data(), ours.data(), 65536);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), 256, 256, 32, 1024, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), 256, 256, 32, 1024, SDL_PIXELFORMAT_RGB888);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        ASSERT_EQ(DifferentColours(ours, sdl), 0) << "alpha " << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Blit,
                         ::testing::Values(engine::blit::Kernel::Plain, engine::blit::Kernel::Sse2, engine::blit::Kernel::Avx2),
                         [](const auto& info) {
                             switch (info.param) {
                             case engine::blit::Kernel::Sse2: return std::string("Sse2");
                             case engine::blit::Kernel::Avx2: return std::string("Avx2");
                             default: return std::string("Plain");
                             }
                         });
