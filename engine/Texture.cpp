/*
 * Holds a picture's pixels together with the marks by which others notice that it changed.
 * Construction and assignment take a new serial, while LoadImage keeps the serial and raises the
 * version, so the two numbers together identify one state of the pixels. Assignment and
 * destruction first tell Graphics to forget the texture.
 */
#include "engine/Texture.h"

#include "engine/internal/Graphics.h"

#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace engine {

namespace {
// Atomic, so textures made on different threads never share a number. The first serial is 1, which
// leaves 0 free to stand for "no texture", as UISystem::Hash uses it.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

Texture::Texture(int width, int height)
    : serial_(NextSerial()), width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, 0xFFFFFFFFu) {}

Texture::Texture(int width, int height, std::vector<std::uint32_t> rgba)
    : serial_(NextSerial()), width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(rgba)) {
    // Makes the pixel count fit the size: a 2x2 texture given three values gets a white fourth,
    // and surplus values are cut off.
    pixels_.resize(static_cast<std::size_t>(width_) * height_, 0xFFFFFFFFu);
}

Texture::Texture(const Texture& other)
    : name(other.name), version(other.version), serial_(NextSerial()), width_(other.width_), height_(other.height_),
      pixels_(other.pixels_) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    Graphics::Forget(this);   // the renderer's copies of the old picture go
    name = other.name;
    version = other.version;
    serial_ = NextSerial();
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    return *this;
}

Texture::~Texture() { Graphics::Forget(this); }

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Red is the lowest byte, so 0xFF0000FF reads as opaque red.
    std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
}

// The members change only after decoding and conversion have succeeded, so a throw leaves the old
// picture and version in place.
void Texture::LoadImage(std::span<const std::uint8_t> bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw over to SDL_image, which closes it even when decoding fails.
    SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!decoded) throw std::runtime_error(std::string("not a PNG or JPEG picture: ") + IMG_GetError());
    // ABGR8888 is 0xAABBGGRR per 32-bit pixel, our layout, on any byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) throw std::runtime_error(std::string("cannot convert the picture: ") + SDL_GetError());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h);
    // Copied row by row because a surface's pitch may be wider than its width times 4.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(y) * rgba->w],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    width_ = rgba->w;
    height_ = rgba->h;
    pixels_ = std::move(pixels);
    SDL_FreeSurface(rgba);
    ++version;
}

}  // namespace engine
