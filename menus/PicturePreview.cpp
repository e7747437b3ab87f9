#include "menus/PicturePreview.h"

#include "engine/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace qel {

namespace {

// Box-filtered copy whose longer side is at most maxSide pixels, keeping the aspect.
std::shared_ptr<engine::Texture> Downscale(const engine::Texture& source, int maxSide) {
    const int sw = source.width(), sh = source.height();
    const float factor = std::min(1.f, static_cast<float>(maxSide) / static_cast<float>(std::max(sw, sh)));
    const int tw = std::max(1, static_cast<int>(std::lround(sw * factor)));
    const int th = std::max(1, static_cast<int>(std::lround(sh * factor)));
    std::vector<std::uint32_t> out(static_cast<std::size_t>(tw) * th);
    const auto& in = source.pixels();
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = ty * sh / th, y1 = std::max(y0 + 1, (ty + 1) * sh / th);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * sw / tw, x1 = std::max(x0 + 1, (tx + 1) * sw / tw);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = in[static_cast<std::size_t>(y) * sw + x];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
                }
            const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * (x1 - x0);
            std::uint32_t packed = 0;
            for (int c = 0; c < 4; ++c) packed |= static_cast<std::uint32_t>(sum[c] / count) << (8 * c);
            out[static_cast<std::size_t>(ty) * tw + tx] = packed;
        }
    }
    return std::make_shared<engine::Texture>(tw, th, std::move(out));
}

}  // namespace

PicturePreview MakePicturePreview(const std::filesystem::path& file, int maxSide) {
    PicturePreview preview;
    try {
        const std::vector<std::uint8_t> bytes = engine::ReadAllBytes(file);
        engine::Texture full(2, 2);
        full.LoadImage(bytes);
        preview.width = full.width();
        preview.height = full.height();
        preview.texture = Downscale(full, maxSide);
    } catch (const std::exception& failure) {
        preview.texture.reset();
        preview.error = failure.what();
    }
    return preview;
}

}  // namespace qel
