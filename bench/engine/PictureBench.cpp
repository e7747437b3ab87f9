// Reading a player's picture: the header alone (what the picker's rows need), a preview
// and a background decoded row by row into a bounded picture, against decoding the
// whole picture as the picker did before. A 4000 × 3000 photo-like PNG and JPEG.
#include "engine/ImageFile.h"
#include "engine/Platform.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::filesystem::path Picture(bool jpeg) {
    const auto file = std::filesystem::temp_directory_path() / (jpeg ? "qel-bench-photo.jpg" : "qel-bench-photo.png");
    if (std::filesystem::exists(file)) return file;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4000, 3000, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(SDL_GetError());
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            std::uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / s->w);
            p[1] = static_cast<std::uint8_t>(y * 255 / s->h);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    const int failed = jpeg ? IMG_SaveJPG(s, file.c_str(), 90) : IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (failed) throw std::runtime_error(IMG_GetError());
    return file;
}

void HeaderOnly(benchmark::State& state) {
    const auto file = Picture(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(engine::ReadImageInfo(file));
}

void WholeDecode(benchmark::State& state) {
    const auto file = Picture(state.range(0) != 0);
    for (auto _ : state) {
        engine::Texture whole(2, 2);
        whole.LoadImage(engine::ReadAllBytes(file));
        benchmark::DoNotOptimize(whole.pixels().data());
    }
}

// range(1): the longer side asked for (160 a preview, 3840 a background at 1080 × 1920).
void BoundedDecode(benchmark::State& state) {
    const auto file = Picture(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(engine::DecodeImageFitting(file, static_cast<int>(state.range(1))));
}

}  // namespace

BENCHMARK(HeaderOnly)->ArgName("jpeg")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(WholeDecode)->ArgName("jpeg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoundedDecode)->ArgNames({"jpeg", "side"})->Args({0, 160})->Args({1, 160})->Args({0, 3840})->Args({1, 3840})
    ->Unit(benchmark::kMillisecond);
