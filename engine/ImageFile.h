#pragma once
// Picture files (PNG and JPEG) read without ever holding the whole picture: the header
// alone gives the size and kind, and a decode streams the rows through a box filter into
// a picture no larger than asked. A player's folder may hold a 20000 × 20000 picture; listing
// or showing it must not cost gigabytes.
#include "engine/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

struct ImageInfo {
    enum class Kind { Png, Jpeg };
    Kind kind = Kind::Png;
    int width = 0, height = 0;
    const char* KindName() const { return kind == Kind::Png ? "PNG" : "JPEG"; }
};

// Pictures beyond these are refused before any pixel is decoded.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = 100'000'000;
bool IsWithinImageLimits(const ImageInfo& info);

// The file is no PNG or JPEG, or is damaged or cut short; what() gives the reason.
struct ImageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The picture is larger than the limits above; info says how large.
struct ImageTooLarge : ImageError {
    ImageTooLarge(const ImageInfo& info);
    ImageInfo info;
};

// The kind and size from the file's header, without decoding pixels. Throws ImageError.
ImageInfo ReadImageInfo(const std::filesystem::path& file);

// Decodes the file row by row into a picture whose longer side is at most maxSide pixels,
// keeping the aspect (never enlarged). The memory it takes is about one source row and the
// result. Throws ImageTooLarge beyond the limits, ImageError for a damaged file.
std::shared_ptr<Texture> DecodeImageFitting(const std::filesystem::path& file, int maxSide);

}  // namespace engine
