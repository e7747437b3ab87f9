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
    // A copy is a picture of its own: its own serial, and no renderer's copy yet.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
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
    // No other texture of this run has it (a later one may take this one's address).
    std::uint64_t serial() const { return serial_; }
private:
    std::uint64_t serial_;
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
};

// A texture with a name, as shown by UI images and buttons.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
};

}  // namespace engine
