// Picture files read from their header and decoded row by row into a bounded picture:
// every PNG layout libpng writes, JPEG with the decoder's own scaling, a giant picture
// refused from its header, and damaged files.
#include "EngineTestSupport.h"

#include "engine/ImageFile.h"
#include "tests/support/PngHeaderOnly.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// Left half red, right half blue, in every layout below.
struct Rgba {
    std::uint8_t r, g, b, a;
};
// Integer halving puts the seam at width / 2: for a width of 60, x 0 to 29 is red and 30 to 59
// blue.
Rgba Halves(int x, int width) { return x < width / 2 ? Rgba{220, 30, 20, 255} : Rgba{20, 40, 230, 255}; }

struct PngLayout {
    const char* name;
    int colorType;
    int bitDepth;
    int interlace;
    int height;
};

// Writes the halves picture in the given layout with libpng itself.
void WritePng(const std::filesystem::path& file, const PngLayout& layout, int width) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(layout.height), layout.bitDepth,
                 layout.colorType, layout.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Entry 0 is the red half and entry 1 the blue one, with the same values as Halves, so the
        // colour checks also hold for the palette file.
        png_color palette[2] = {{220, 30, 20}, {20, 40, 230}};
        png_set_PLTE(png, info, palette, 2);
        // Fully opaque entries add a transparency chunk to the file while the expected alpha stays
        // 255. Palette and alpha are set before png_write_info, which writes the chunks that
        // precede the pixels.
        png_byte alpha[2] = {255, 255};
        png_set_tRNS(png, info, alpha, 2, nullptr);
    }
    png_write_info(png, info);
    const int channels = layout.colorType == PNG_COLOR_TYPE_RGBA         ? 4
                         : layout.colorType == PNG_COLOR_TYPE_RGB        ? 3
                         : layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                         : 1;
    // Holds for depths of 8 and 16; a depth below 8 would give zero bytes per sample.
    const int bytes = layout.bitDepth / 8;
    // The picture changes along x alone, so a single row buffer serves for the whole height.
    std::vector<png_byte> row(static_cast<std::size_t>(width * channels * bytes));
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = Halves(x, width);
            const int gray = (c.r + c.g + c.b) / 3;
            // Red averages to 90 and blue to 96 in gray. With two channels the second value is the
            // alpha, hence 255 in place of green.
            const int values[4] = {channels <= 2 ? gray : c.r, channels <= 2 ? 255 : c.g, c.b, 255};
            // For 16 bits the same byte is written twice, so 220 becomes 0xDCDC. That is 220 on
            // the 16-bit scale, and the byte order makes no difference.
            for (int ch = 0; ch < channels; ++ch)
                for (int k = 0; k < bytes; ++k)
                    row[static_cast<std::size_t>((x * channels + ch) * bytes + k)] =
                        layout.colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<png_byte>(x < width / 2 ? 0 : 1)
                                                                   : static_cast<png_byte>(values[ch]);
        }
        (void)y;
    }
    // Gives 7 passes for Adam7 and 1 otherwise. libpng expects the full set of rows in each pass
    // and picks the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < layout.height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

Color At(const Texture& t, int x, int y) { return t.GetPixel(x, y); }

}  // namespace

TEST(ImageFile, EveryPngLayoutDecodesIntoABoundedPictureWithItsColours) {
    TempDir dir;
    const PngLayout layouts[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, 30},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 30},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, 30},
        {"gray", PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 30},
        {"gray-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, 30},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 30},
        {"interlaced", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, 30},
        {"interlaced-one-row", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, 1},
    };
    for (const PngLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const auto file = dir.path / (std::string(layout.name) + ".png");
        WritePng(file, layout, 60);
        const ImageInfo info = ReadImageInfo(file);
        EXPECT_EQ(info.kind, ImageInfo::Kind::Png);
        EXPECT_EQ(info.width, 60);
        EXPECT_EQ(info.height, layout.height);
        // The longer side is brought down to 20, a factor of 3 for the 60-pixel width.
        const auto picture = DecodeImageFitting(file, 20);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 20);
        // 30 rows become 10. A single row would give 1 / 3 = 0, but the decoder must still deliver
        // one.
        EXPECT_EQ(picture->height(), std::max(1, layout.height / 3));
        const int y = picture->height() / 2;
        // Columns 2 and 17 of 20 are well away from the seam at column 10, so blending between the
        // halves cannot disturb them.
        const Color left = At(*picture, 2, y), right = At(*picture, 17, y);
        const bool gray = layout.colorType == PNG_COLOR_TYPE_GRAY || layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
        if (gray) {
            // The expected value is the average that WritePng stored, 90, and equal red and blue
            // show that gray was spread over the channels.
            EXPECT_NEAR(left.r, (220 + 30 + 20) / 3, 2);
            EXPECT_EQ(left.r, left.b);
        } else {
            EXPECT_NEAR(left.r, 220, 2);
            EXPECT_NEAR(right.b, 230, 2);
            EXPECT_NEAR(right.r, 20, 2);
        }
        EXPECT_EQ(left.a, 255);
    }
}

TEST(ImageFile, AJpegShrinksWhileItDecodesAndKeepsItsColours) {
    TempDir dir;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 400, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Rect left{0, 0, 400, 400}, right{400, 0, 400, 400};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 220, 30, 20, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 20, 40, 230, 255));
    const auto file = dir.path / "halves.jpg";
    ASSERT_EQ(IMG_SaveJPG(surface, file.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    const ImageInfo info = ReadImageInfo(file);
    EXPECT_EQ(info.kind, ImageInfo::Kind::Jpeg);
    EXPECT_EQ(info.width, 800);
    EXPECT_EQ(info.height, 400);
    // 100 is an exact eighth of the width, 300 is an uneven ratio, and 5000 exceeds the picture,
    // which must then keep its 800 pixels.
    for (int maxSide : {100, 300, 5000}) {
        SCOPED_TRACE(maxSide);
        const auto picture = DecodeImageFitting(file, maxSide);
        const int expectedWidth = std::min(maxSide, 800);
        EXPECT_EQ(picture->width(), expectedWidth);
        EXPECT_EQ(picture->height(), expectedWidth / 2);
        // An eighth in from either side stays clear of the seam: at a width of 300 these are
        // columns 37 and 262, with the seam at 150.
        const Color l = At(*picture, picture->width() / 8, picture->height() / 2);
        const Color r = At(*picture, picture->width() * 7 / 8, picture->height() / 2);
        // JPEG is lossy, so the margin is wider than the 2 used for PNG.
        EXPECT_NEAR(l.r, 220, 12);
        EXPECT_NEAR(r.b, 230, 12);
    }
}

TEST(ImageFile, AGiantPictureIsListedFromItsHeaderAndRefusedBeforeAnyPixel) {
    TempDir dir;
    struct Giant {
        std::uint32_t width, height;
    };
    // The first is too large both ways, the second exceeds the longest side by a single pixel, and
    // the third has acceptable sides but 144 million pixels in total.
    for (const Giant g : {Giant{20000, 20000}, Giant{16385, 10}, Giant{12000, 12000}}) {
        SCOPED_TRACE(g.width);
        const auto file = dir.path / "giant.png";
        // The file claims the size but carries no picture data, so the refusal has to come from
        // the header.
        qel::test::WritePngHeaderOnly(file, g.width, g.height);
        const ImageInfo info = ReadImageInfo(file);
        EXPECT_EQ(info.width, static_cast<int>(g.width));
        EXPECT_EQ(info.height, static_cast<int>(g.height));
        EXPECT_FALSE(IsWithinImageLimits(info));
        // Caught by hand because the test also reads the size carried by the exception. Returning
        // normally reaches ADD_FAILURE, and any other exception type escapes and fails the test.
        try {
            DecodeImageFitting(file, 100);
            ADD_FAILURE() << "decoded";
        } catch (const ImageTooLarge& refused) {
            EXPECT_EQ(refused.info.width, static_cast<int>(g.width));
        }
    }
    // The accepted side of both limits: a side of exactly 16384 with 99,991,552 pixels, and
    // exactly 100 million pixels.
    EXPECT_TRUE(IsWithinImageLimits({ImageInfo::Kind::Png, 16384, 6103}));
    EXPECT_TRUE(IsWithinImageLimits({ImageInfo::Kind::Png, 10000, 10000}));
}

TEST(ImageFile, DamagedFilesGiveAReasonAndNeverAPicture) {
    TempDir dir;
    WritePng(dir.path / "whole.png", {"rgb8", PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 200}, 300);
    std::ifstream in(dir.path / "whole.png", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Half of the file keeps a good header and loses pixels. Twenty bytes end inside the header: 8
    // of signature, 4 of length, 4 of chunk type and 4 of width, with the height missing.
    const Case cases[] = {
        {"cut in the pixels", whole.substr(0, whole.size() / 2)},
        {"cut in the header", whole.substr(0, 20)},
        {"text", "no picture at all"},
        {"empty", ""},
        {"jpeg start only", std::string("\xFF\xD8\xFF\xE0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path / "damaged.png";
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the decoder opens the file. Each case replaces the one before.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_THROW(DecodeImageFitting(file, 50), ImageError);
    }
    EXPECT_THROW(ReadImageInfo(dir.path / "missing.png"), ImageError);
    // The file still holds the last case of the loop, the bare JPEG start, so the order of the
    // cases decides what is tested here.
    EXPECT_THROW(ReadImageInfo(dir.path / "damaged.png"), ImageError);
    // The undamaged file does decode, which ties the failures above to the damage and not to the
    // way the file was written.
    const auto small = DecodeImageFitting(dir.path / "whole.png", 1000);
    EXPECT_EQ(small->width(), 300) << "never enlarged";
    EXPECT_EQ(small->height(), 200);
}
