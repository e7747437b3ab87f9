#pragma once
// Small previews for the picture picker and the settings menu: a picture file decoded
// once and shrunk to a thumbnail.
#include "engine/Texture.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qel {

struct PicturePreview {
    std::shared_ptr<engine::Texture> texture;   // nullptr when the file is no readable picture
    std::string error;                          // the reason, when texture is nullptr
    int width = 0, height = 0;                  // the picture's own size in pixels
    bool ok() const { return texture != nullptr; }
};

// Reads and decodes the file and shrinks it so that its longer side is at most maxSide
// pixels (never enlarges). Never throws: a missing or broken file comes back with error.
PicturePreview MakePicturePreview(const std::filesystem::path& file, int maxSide);

}  // namespace qel
