/*
 * Makes a preview in two stages: the header is read and held against the size limits first, and
 * pixels are decoded only if that left no error text. Standard exceptions from the engine's reader
 * and decoder become that text, so callers test the result instead of catching.
 */
#include "menus/PicturePreview.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <vector>

namespace qel {

PicturePreview ReadPictureHeader(const std::filesystem::path& file) {
    PicturePreview preview;
    try {
        preview.info = engine::ReadImageInfo(file);
        preview.tooLarge = !engine::IsWithinImageLimits(preview.info);
        // Nothing is thrown here: the exception object is built only for its message.
        if (preview.tooLarge) preview.error = engine::ImageTooLarge(preview.info).what();
    } catch (const std::exception& failure) {
        preview.error = failure.what();
    }
    return preview;
}

PicturePreview MakePicturePreview(const std::filesystem::path& file, int maxSide) {
    PicturePreview preview = ReadPictureHeader(file);
    if (!preview.error.empty()) return preview;
    try {
        preview.texture = engine::DecodeImageFitting(file, maxSide);
    } catch (const std::exception& failure) {
        preview.texture.reset();
        preview.error = failure.what();
    }
    return preview;
}

std::shared_ptr<engine::Texture> CentreSquare(const engine::Texture& picture) {
    const int side = std::min(picture.width(), picture.height());
    if (side <= 0) return nullptr;
    // Of 5 × 2 pixels the side is 2 and left is 3 / 2 = 1, so the odd spare column stays on the
    // right.
    const int left = (picture.width() - side) / 2, top = (picture.height() - side) / 2;
    std::vector<std::uint32_t> square(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    const auto& pixels = picture.pixels();
    for (int y = 0; y < side; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * picture.width() + left, side,
                    square.begin() + static_cast<std::ptrdiff_t>(y) * side);
    return std::make_shared<engine::Texture>(side, side, std::move(square));
}

}  // namespace qel
