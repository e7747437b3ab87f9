/*
 * Paints the picker's icons pixel by pixel. Each public function describes its icon as a stack of
 * coloured shapes for Draw, which turns a shape's distance at each pixel centre into coverage and
 * blends it over what is already there. Box and Segment supply the distances. Nothing is cached,
 * so each call makes a new texture.
 */
#include "menus/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace qel::menu {

namespace {

constexpr int kIconSize = 128;
constexpr float kEdge = 1.5f / kIconSize;   // anti-aliasing width in icon units

// Red lands in the lowest byte and alpha in the highest, the layout Draw unpacks. Coverage scales
// alpha only: 255 at 0.5 gives 128.
std::uint32_t Pack(engine::Color c, float coverage) {
    const auto a = static_cast<std::uint32_t>(std::lround(c.a * std::clamp(coverage, 0.f, 1.f)));
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | a << 24;
}

// An icon is a list of layers; each layer is a signed distance (negative inside) in
// icon units 0..1 and a colour. Later layers cover earlier ones.
struct Layer {
    engine::Color color;
    std::function<float(float, float)> distance;
};

std::shared_ptr<engine::Texture> Draw(const std::vector<Layer>& layers) {
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize, 0);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float u = (x + 0.5f) / kIconSize, v = (y + 0.5f) / kIconSize;
            for (const Layer& layer : layers) {
                // The edge is a ramp centred on the outline: cover is 1 from -kEdge / 2 inward,
                // 0.5 at distance 0 and 0 from kEdge / 2 outward.
                const float cover = std::clamp(0.5f - layer.distance(u, v) / kEdge, 0.f, 1.f);
                if (cover <= 0) continue;
                // Straight-alpha "over" of a layer onto what lies below.
                const std::uint32_t below = pixels[y * kIconSize + x];
                const float ba = (below >> 24) / 255.f, ta = layer.color.a / 255.f * cover;
                const float a = ta + ba * (1 - ta);
                auto mix = [&](int shift, std::uint8_t top) {
                    const float b = ((below >> shift) & 0xFF);
                    // Dividing by a undoes the alpha weighting, and the floor keeps it from being
                    // zero. A half-covered 200 over an opaque 236 gives 218.
                    return static_cast<std::uint8_t>(std::lround((top * ta + b * ba * (1 - ta)) / std::max(a, 1e-6f)));
                };
                pixels[y * kIconSize + x] = Pack({mix(0, layer.color.r), mix(8, layer.color.g), mix(16, layer.color.b), 255}, a);
            }
        }
    return std::make_shared<engine::Texture>(kIconSize, kIconSize, std::move(pixels));
}

// Measures to a box shrunk by radius, then subtracts radius, which rounds the corners; radius must
// not exceed half the shorter side. In the centre of a 0.38 by 0.18 box with radius 0.04, qy is
// -0.05 and the result -0.09.
float Box(float u, float v, float x0, float y0, float x1, float y1, float radius = 0) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float qx = std::abs(u - cx) - ((x1 - x0) / 2 - radius);
    const float qy = std::abs(v - cy) - ((y1 - y0) / 2 - radius);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
}

// Clamping t gives the stroke round ends. The two end points must differ, or the division is by
// zero.
float Segment(float u, float v, float ax, float ay, float bx, float by, float halfWidth) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(u - (ax + t * dx), v - (ay + t * dy)) - halfWidth;
}

}  // namespace

std::shared_ptr<engine::Texture> MakeFolderIcon() {
    return Draw({{{214, 160, 46, 255}, [](float u, float v) { return Box(u, v, 0.1f, 0.22f, 0.48f, 0.4f, 0.04f); }},
                 {{246, 196, 72, 255}, [](float u, float v) { return Box(u, v, 0.1f, 0.32f, 0.9f, 0.82f, 0.05f); }}});
}

std::shared_ptr<engine::Texture> MakeBrokenPictureIcon() {
    return Draw({{{236, 236, 236, 255}, [](float u, float v) { return Box(u, v, 0.16f, 0.14f, 0.84f, 0.86f, 0.04f); }},
                 {{200, 40, 40, 255}, [](float u, float v) {
                      // The smaller of two distances is the union of both strokes, so the cross
                      // blends as one shape.
                      return std::min(Segment(u, v, 0.3f, 0.3f, 0.7f, 0.7f, 0.05f), Segment(u, v, 0.7f, 0.3f, 0.3f, 0.7f, 0.05f));
                  }}});
}

std::shared_ptr<engine::Texture> MakePendingPictureIcon() {
    // The second box is 0.06 smaller on each side, which leaves the first visible as a frame.
    return Draw({{{190, 200, 215, 255}, [](float u, float v) { return Box(u, v, 0.14f, 0.2f, 0.86f, 0.8f, 0.04f); }},
                 {{120, 140, 170, 255}, [](float u, float v) { return Box(u, v, 0.2f, 0.26f, 0.8f, 0.74f, 0.02f); }}});
}

}  // namespace qel::menu
