/*
 * Builds a preview in two stages, header first and thumbnail second. Exceptions from either stage
 * end up as text in error, and that text decides whether decoding is tried.
 */
#include "menus/PicturePreview.h"

#include <exception>

namespace qel {

PicturePreview ReadPictureHeader(const std::filesystem::path& file) {
    PicturePreview preview;
    try {
        preview.info = engine::ReadImageInfo(file);
        preview.tooLarge = !engine::IsWithinImageLimits(preview.info);
        if (preview.tooLarge) preview.error = engine::ImageTooLarge(preview.info).what();
    } catch (const std::exception& failure) {
        preview.error = failure.what();
    }
    return preview;
}

PicturePreview MakePicturePreview(const std::filesystem::path& file, int maxSide) {
    PicturePreview preview = ReadPictureHeader(file);
    // Covers both an unreadable header and a picture refused for its size, so neither reaches the
    // decoder.
    if (!preview.error.empty()) return preview;
    try {
        preview.texture = engine::DecodeImageFitting(file, maxSide);
    } catch (const std::exception& failure) {
        preview.texture.reset();
        preview.error = failure.what();
    }
    return preview;
}

}  // namespace qel
