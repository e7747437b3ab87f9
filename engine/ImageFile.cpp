/*
 * Decodes PNG and JPEG files into RGBA textures, shrinking them as the rows arrive.
 * DecodeImageFitting opens the file and picks a decoder by its first bytes; the decoder reads the
 * header, checks the limits, sets up four-byte pixels and streams rows into a RowShrinker, whose
 * Finish builds the Texture. ReadImageInfo stops after the header. Errors inside the C libraries
 * jump back into small functions that return false, and their callers turn that into an ImageError
 * with the message kept in the reader.
 */
#include "engine/ImageFile.h"

#include <fmt/format.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

// The area is a limit of its own: 16384 × 16384 passes the side check but has about 268 million
// pixels and is refused, while 10000 × 10000 is just allowed.
bool IsWithinImageLimits(const ImageInfo& info) {
    return info.width > 0 && info.height > 0 && info.width <= kMaxImageSide && info.height <= kMaxImageSide &&
           static_cast<std::int64_t>(info.width) * info.height <= kMaxImagePixels;
}

ImageTooLarge::ImageTooLarge(const ImageInfo& info)
    : ImageError(fmt::format("the picture is {} × {} pixels; at most {} on a side and {} megapixels are shown",
                             info.width, info.height, kMaxImageSide, kMaxImagePixels / 1'000'000)),
      info(info) {}

namespace {

// Closes the file on every way out, thrown exceptions included. The PNG and JPEG readers live in
// inner scopes, so they are gone before the file they read from.
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenFile(const std::filesystem::path& file) {
    FilePtr f(std::fopen(file.c_str(), "rb"));
    if (!f) throw ImageError(fmt::format("cannot open the file: {}", std::strerror(errno)));
    return f;
}

// By the first bytes, whatever the file's name says.
ImageInfo::Kind KindOf(std::FILE* f) {
    std::array<unsigned char, 8> head{};
    const std::size_t n = std::fread(head.data(), 1, head.size(), f);
    // The decoders expect to start at the first byte, signature included. A file shorter than
    // eight bytes can still pass the JPEG test, which needs three.
    std::rewind(f);
    if (n == 8 && png_sig_cmp(head.data(), 0, 8) == 0) return ImageInfo::Kind::Png;
    if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return ImageInfo::Kind::Jpeg;
    throw ImageError("not a PNG or JPEG picture");
}

// An area-averaging shrink fed one source row at a time, so that the source picture is
// never held whole. Rows come in increasing order and may leave gaps (the odd rows of an
// interlaced picture); an output row that no source row reached copies its neighbour.
class RowShrinker {
public:
    RowShrinker(int sourceWidth, int sourceHeight, int maxSide)
        : sw_(sourceWidth), sh_(sourceHeight) {
        // For 4000 × 3000 and a maxSide of 1000 the factor is 0.25, giving 1000 × 750. The cap at
        // 1.0 prevents enlarging, and the floor of one pixel below keeps thin pictures alive:
        // 10000 × 1 at 100 would otherwise round to a height of 0.
        const double factor = std::min(1.0, static_cast<double>(maxSide) / std::max(sw_, sh_));
        tw_ = std::max(1, static_cast<int>(std::lround(sw_ * factor)));
        th_ = std::max(1, static_cast<int>(std::lround(sh_ * factor)));
        sums_.assign(static_cast<std::size_t>(tw_) * 4, 0);
        counts_.assign(static_cast<std::size_t>(tw_), 0);
        columnOf_.resize(static_cast<std::size_t>(sw_));
        // Boxes may differ in width: 10 columns into 4 gives 0–2, 3–4, 5–7 and 8–9, which is why
        // samples are counted per output column.
        for (int x = 0; x < sw_; ++x)
            columnOf_[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * tw_ / sw_);
        pixels_.assign(static_cast<std::size_t>(tw_) * th_, 0);
        filled_.assign(static_cast<std::size_t>(th_), false);
    }

    // rgba: sw bytes × 4 of the source row sy.
    void AddRow(int sy, const std::uint8_t* rgba) {
        const int ty = static_cast<int>(static_cast<std::int64_t>(sy) * th_ / sh_);
        // A new output row means the previous one is complete. With 3000 rows into 750, rows 0 to
        // 3 gather in output row 0, and row 4 writes it out. A source row arriving late would
        // replace its finished output row instead of adding to it.
        if (ty != row_) Flush();
        row_ = ty;
        for (int x = 0; x < sw_; ++x) {
            const auto tx = static_cast<std::size_t>(columnOf_[static_cast<std::size_t>(x)]);
            const std::uint8_t* p = rgba + static_cast<std::size_t>(x) * 4;
            for (std::size_t c = 0; c < 4; ++c) sums_[tx * 4 + c] += p[c];
            ++counts_[tx];
        }
    }

    // Call it once: it moves the pixels out. The downward pass fills gaps from the row above, the
    // upward pass those before the first filled row. If only row 2 of four was reached, row 3
    // copies it first, then row 1, then row 0.
    std::shared_ptr<Texture> Finish() {
        Flush();
        for (int y = 1; y < th_; ++y) CopyRowIfEmpty(y, y - 1);
        for (int y = th_ - 2; y >= 0; --y) CopyRowIfEmpty(y, y + 1);
        return std::make_shared<Texture>(tw_, th_, std::move(pixels_));
    }

    int targetWidth() const { return tw_; }
    int targetHeight() const { return th_; }

private:
    void Flush() {
        // Nothing has been gathered yet, as on the first AddRow or a Finish without rows.
        if (row_ < 0) return;
        for (std::size_t tx = 0; tx < static_cast<std::size_t>(tw_); ++tx) {
            // Keeps a column without samples from dividing by zero.
            const std::uint64_t n = std::max<std::uint64_t>(counts_[tx], 1);
            std::uint32_t packed = 0;
            // Red goes into the lowest byte and alpha into the highest: 255, 128, 0, 255 becomes
            // 0xFF0080FF.
            for (std::size_t c = 0; c < 4; ++c) packed |= static_cast<std::uint32_t>(sums_[tx * 4 + c] / n) << (8 * c);
            pixels_[static_cast<std::size_t>(row_) * tw_ + tx] = packed;
        }
        filled_[static_cast<std::size_t>(row_)] = true;
        std::fill(sums_.begin(), sums_.end(), 0);
        std::fill(counts_.begin(), counts_.end(), 0);
        row_ = -1;
    }
    void CopyRowIfEmpty(int y, int from) {
        // A copied row counts as filled too, which lets Finish carry one row across a gap of
        // several.
        if (filled_[static_cast<std::size_t>(y)] || !filled_[static_cast<std::size_t>(from)]) return;
        std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(from) * tw_, tw_,
                    pixels_.begin() + static_cast<std::ptrdiff_t>(y) * tw_);
        filled_[static_cast<std::size_t>(y)] = true;
    }

    int sw_, sh_, tw_ = 1, th_ = 1;
    int row_ = -1;
    // Four channel totals per output column, for the output row in row_ only; Flush clears them
    // for the next.
    std::vector<std::uint64_t> sums_;
    std::vector<std::uint32_t> counts_;
    std::vector<int> columnOf_;
    std::vector<std::uint32_t> pixels_;
    std::vector<bool> filled_;
};

// Runs right after the header, before a row buffer or output picture is sized from these numbers.
void CheckLimits(const ImageInfo& info) {
    if (info.width <= 0 || info.height <= 0) throw ImageError("the picture has no pixels");
    if (!IsWithinImageLimits(info)) throw ImageTooLarge(info);
}

// ---- PNG (libpng) ------------------------------------------------------------------------
// libpng reports errors by a long jump back to the last setjmp. The functions that set it
// make nothing with a destructor after it, and the jump only leaves libpng's own frames
// and plain loops that hold no such objects either.

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = "";
    PngReader() {
        // Passing this as the error pointer lets the static Error find the message buffer.
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::Error, &PngReader::Warning);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) throw ImageError("out of memory for the PNG reader");
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    // libpng keeps the address of this object, so a copy would leave errors going to the old one,
    // and both would destroy the same structs.
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // libpng requires that an error handler does not return. The text is saved first, cut to fit,
    // because the jump itself carries only a number. It lands in the latest setjmp, so each
    // function that calls libpng for reading sets its own; a jump into one that has returned is
    // undefined.
    static void Error(png_structp png, png_const_charp text) {
        auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
        std::snprintf(self->message, sizeof self->message, "%s", text);
        png_longjmp(png, 1);
    }
    static void Warning(png_structp, png_const_charp) {}
};

bool ReadPngHeader(PngReader& r, std::FILE* f, ImageInfo* out) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, f);
    png_set_user_limits(r.png, 0x7fffffff, 0x7fffffff);   // our own limits are checked after
    png_read_info(r.png, r.info);
    out->kind = ImageInfo::Kind::Png;
    // Capped so that the unsigned size cannot turn negative as an int.
    out->width = static_cast<int>(std::min<png_uint_32>(png_get_image_width(r.png, r.info), 0x7fffffff));
    out->height = static_cast<int>(std::min<png_uint_32>(png_get_image_height(r.png, r.info), 0x7fffffff));
    return true;
}

// Every kind of PNG comes out as 8-bit RGBA rows.
bool PreparePngRows(PngReader& r, int* passes) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    // Palettes become RGB, small grey depths become 8 bits and a transparency chunk becomes alpha.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    // Adds an opaque fourth byte only to pictures that have no alpha channel.
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    *passes = png_set_interlace_handling(r.png);
    // Brings the info up to date with the conversions above, so it must follow them; DecodePng's
    // row size check reads the result.
    png_read_update_info(r.png, r.info);
    return true;
}

// An interlaced picture is read in seven passes; the last holds every pixel of the odd
// rows, which is what the shrink takes (a one-row picture: the row after all passes).
void StreamPngRows(PngReader& r, RowShrinker& shrinker, std::uint8_t* row, int passes, int height) {
    // Every pass has to be read, since the data is sequential, though only the last one feeds the
    // shrinker.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            png_read_row(r.png, row, nullptr);
            // In an interlaced picture of height 5 only rows 1 and 3 are added. At full size
            // Finish then copies row 1 into rows 0 and 2, and row 3 into row 4.
            if (passes == 1 || (pass == passes - 1 && y % 2 == 1)) shrinker.AddRow(y, row);
        }
    // All passes wrote into the same buffer, each adding its own pixels, so by now it holds the
    // complete row.
    if (passes > 1 && height == 1) shrinker.AddRow(0, row);
}

bool ReadPngRows(PngReader& r, RowShrinker& shrinker, std::uint8_t* row, int passes, int height) {
    // The shrinker and the row buffer belong to DecodePng, outside the jump, so they are destroyed
    // normally when false becomes an exception.
    if (setjmp(png_jmpbuf(r.png))) return false;
    StreamPngRows(r, shrinker, row, passes, height);
    return true;
}

std::shared_ptr<Texture> DecodePng(std::FILE* f, int maxSide) {
    PngReader r;
    ImageInfo info;
    if (!ReadPngHeader(r, f, &info)) throw ImageError(fmt::format("damaged PNG: {}", r.message));
    CheckLimits(info);
    int passes = 1;
    if (!PreparePngRows(r, &passes)) throw ImageError(fmt::format("damaged PNG: {}", r.message));
    // png_read_row writes a whole row without knowing the buffer's size, so a layout other than
    // four bytes per pixel must stop here.
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(info.width) * 4)
        throw ImageError("unexpected PNG row layout");
    RowShrinker shrinker(info.width, info.height, maxSide);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(info.width) * 4, 0);
    if (!ReadPngRows(r, shrinker, row.data(), passes, info.height))
        throw ImageError(fmt::format("damaged PNG: {}", r.message));
    return shrinker.Finish();
}

// ---- JPEG (libjpeg-turbo) ----------------------------------------------------------------
// The same long-jump rule as for PNG. The decoder's own scaling (1/2, 1/4, 1/8) does most
// of the shrinking while it decodes.

struct JpegReader {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = "";
    // Set once jpeg_create_decompress has succeeded, so the destructor does not destroy a decoder
    // that was never made.
    bool created = false;
    JpegReader() {
        // The error handler and client_data go in before jpeg_create_decompress, which can fail
        // itself; it keeps both when it clears the struct.
        cinfo.err = jpeg_std_error(&errors);
        errors.error_exit = &JpegReader::ErrorExit;
        errors.emit_message = [](j_common_ptr, int) {};
        cinfo.client_data = this;
    }
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // Like the PNG handler, it must not return to the library. The message buffer has the length
    // format_message demands.
    static void ErrorExit(j_common_ptr common) {
        auto* self = static_cast<JpegReader*>(common->client_data);
        (*common->err->format_message)(common, self->message);
        std::longjmp(self->jump, 1);
    }
};

bool ReadJpegHeader(JpegReader& r, std::FILE* f, ImageInfo* out) {
    if (setjmp(r.jump)) return false;
    jpeg_create_decompress(&r.cinfo);
    r.created = true;
    jpeg_stdio_src(&r.cinfo, f);
    // TRUE makes a file that holds only tables, and no picture, an error.
    jpeg_read_header(&r.cinfo, TRUE);
    out->kind = ImageInfo::Kind::Jpeg;
    out->width = static_cast<int>(std::min<JDIMENSION>(r.cinfo.image_width, 0x7fffffff));
    out->height = static_cast<int>(std::min<JDIMENSION>(r.cinfo.image_height, 0x7fffffff));
    return true;
}

// Looks at the file's own colour space, not the output's, so the answer is the same before and
// after StartJpeg.
bool IsCmyk(const JpegReader& r) { return r.cinfo.jpeg_color_space == JCS_CMYK || r.cinfo.jpeg_color_space == JCS_YCCK; }

bool StartJpeg(JpegReader& r, unsigned denominator) {
    if (setjmp(r.jump)) return false;
    r.cinfo.scale_num = 1;
    r.cinfo.scale_denom = denominator;
    // The scale and colour space go between jpeg_read_header, which sets defaults, and
    // jpeg_start_decompress, which fixes the output size from them. libjpeg does not convert CMYK
    // to RGB, so those rows come out as CMYK and are converted later.
    r.cinfo.out_color_space = IsCmyk(r) ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&r.cinfo);
    return true;
}

// CMYK as most writers store it (inverted): each colour is its channel times black.
void CmykToRgba(std::uint8_t* row, JDIMENSION width) {
    for (JDIMENSION x = 0; x < width; ++x) {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        const unsigned k = p[3];
        // A channel of 200 with black 128 gives 100; black 255 leaves the colour alone and 0 makes
        // it black. Both layouts take four bytes, so the row is converted in place.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * k / 255);
        p[3] = 255;
    }
}

void StreamJpegRows(JpegReader& r, RowShrinker& shrinker, std::uint8_t* row) {
    JSAMPROW rows[1] = {row};
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        // Taken before the read, which advances output_scanline.
        const auto y = static_cast<int>(r.cinfo.output_scanline);
        // Without a row the counter stands still, and the loop would not end.
        if (jpeg_read_scanlines(&r.cinfo, rows, 1) != 1) break;
        if (IsCmyk(r)) CmykToRgba(row, r.cinfo.output_width);
        shrinker.AddRow(y, row);
    }
}

bool ReadJpegRows(JpegReader& r, RowShrinker& shrinker, std::uint8_t* row) {
    if (setjmp(r.jump)) return false;
    StreamJpegRows(r, shrinker, row);
    // libjpeg raises an error here if rows are still unread, so leaving the loop early also ends
    // in false.
    jpeg_finish_decompress(&r.cinfo);
    return true;
}

// The largest of 1/8, 1/4, 1/2 that still leaves at least the wanted size.
unsigned JpegScale(const ImageInfo& info, int maxSide) {
    // Divides rounding up, as libjpeg does. For a longer side of 4000 and a maxSide of 900, 1/8
    // gives 500, too small, and 1/4 gives 1000, so 4 is returned and RowShrinker does the rest. A
    // 600 pixel picture with a maxSide of 1000 is compared with 600 and stays at 1.
    const int longer = std::max(info.width, info.height);
    for (unsigned d : {8u, 4u, 2u})
        if ((longer + static_cast<int>(d) - 1) / static_cast<int>(d) >= std::min(maxSide, longer)) return d;
    return 1;
}

std::shared_ptr<Texture> DecodeJpeg(std::FILE* f, int maxSide) {
    JpegReader r;
    ImageInfo info;
    if (!ReadJpegHeader(r, f, &info)) throw ImageError(fmt::format("damaged JPEG: {}", r.message));
    CheckLimits(info);
    if (!StartJpeg(r, JpegScale(info, maxSide))) throw ImageError(fmt::format("damaged JPEG: {}", r.message));
    // The size after the decoder's scaling, not the header's; the rows and the shrinker must agree
    // on it.
    const int width = static_cast<int>(r.cinfo.output_width), height = static_cast<int>(r.cinfo.output_height);
    if (r.cinfo.output_components != 4 || width <= 0 || height <= 0) throw ImageError("unexpected JPEG layout");
    RowShrinker shrinker(width, height, maxSide);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4, 0);
    if (!ReadJpegRows(r, shrinker, row.data())) throw ImageError(fmt::format("damaged JPEG: {}", r.message));
    return shrinker.Finish();
}

}  // namespace

ImageInfo ReadImageInfo(const std::filesystem::path& file) {
    FilePtr f = OpenFile(file);
    ImageInfo info;
    if (KindOf(f.get()) == ImageInfo::Kind::Png) {
        PngReader r;
        if (!ReadPngHeader(r, f.get(), &info)) throw ImageError(fmt::format("damaged PNG: {}", r.message));
    } else {
        JpegReader r;
        if (!ReadJpegHeader(r, f.get(), &info)) throw ImageError(fmt::format("damaged JPEG: {}", r.message));
    }
    // Only empty pictures are refused here, so a caller can still learn the size of one too large
    // to decode.
    if (info.width <= 0 || info.height <= 0) throw ImageError("the picture has no pixels");
    return info;
}

std::shared_ptr<Texture> DecodeImageFitting(const std::filesystem::path& file, int maxSide) {
    FilePtr f = OpenFile(file);
    // A zero or negative maxSide is treated as 1.
    const int side = std::max(maxSide, 1);
    return KindOf(f.get()) == ImageInfo::Kind::Png ? DecodePng(f.get(), side) : DecodeJpeg(f.get(), side);
}

}  // namespace engine
