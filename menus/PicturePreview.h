#pragma once
// Small previews for the picture picker and the settings menu: the size and kind from the
// file's header, and a thumbnail decoded row by row, never the whole picture.
#include "engine/ImageFile.h"
#include "engine/Texture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qel {

struct PicturePreview {
    std::shared_ptr<engine::Texture> texture;   // nullptr when the file gives no preview
    std::string error;                          // the reason, when texture is nullptr
    bool tooLarge = false;                      // refused by its size alone (width and height are set)
    engine::ImageInfo info;                     // the picture's own kind and size in pixels, when the header was read
    bool ok() const { return texture != nullptr; }
};

// The kind and size from the header only; when that fails, error says why.
PicturePreview ReadPictureHeader(const std::filesystem::path& file);

// Reads the header and, for a picture within the size limits, decodes a thumbnail whose
// longer side is at most maxSide pixels (never enlarged). Never throws: a missing, broken
// or too large file comes back with error (and tooLarge).
PicturePreview MakePicturePreview(const std::filesystem::path& file, int maxSide);

// The middle square of a picture, as wide as its shorter side: a tile shows the middle of
// the player's picture filling the tile instead of a strip of it.
std::shared_ptr<engine::Texture> CentreSquare(const engine::Texture& picture);

}  // namespace qel
