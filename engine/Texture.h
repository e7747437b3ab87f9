#pragma once
// Pictures in memory. A texture keeps its pixels (RGBA, straight alpha) and makes the
// renderer's copy on first draw.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height);                       // filled with opaque white
    Texture(int width, int height, std::vector<std::uint32_t> rgba);
    ~Texture();
    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }  // 0xAABBGGRR per pixel
    Color GetPixel(int x, int y) const;
    // Decodes PNG or JPEG bytes and takes the picture's size (the platform's image decoder).
    // Throws std::runtime_error with the decoder's reason when the bytes are no picture.
    void LoadImage(std::span<const std::uint8_t> bytes);
    void* native = nullptr;  // renderer's copy, owned by the renderer backend
    int version = 0;         // bumped whenever the pixels change
private:
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

// A texture with a name, as shown by UI images and buttons.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
};

}  // namespace engine
