#pragma once
// Real picture files for the picker and theme tests, written with SDL_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace qel::test {

enum class PictureFormat { Png, Jpeg };

// A width x height picture of one colour.
inline void WritePicture(const std::filesystem::path& file, int width, int height, PictureFormat format,
                         std::uint8_t r = 200, std::uint8_t g = 60, std::uint8_t b = 40) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) throw std::runtime_error(SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    const int failed = format == PictureFormat::Png ? IMG_SavePNG(surface, file.c_str())
                                                    : IMG_SaveJPG(surface, file.c_str(), 90);
    SDL_FreeSurface(surface);
    if (failed != 0) throw std::runtime_error(IMG_GetError());
}

}  // namespace qel::test
