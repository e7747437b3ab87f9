/*
 * Paints a button face pixel by pixel from the signed distance to a rounded rectangle, which
 * decides how much glow, fill, highlight and border a pixel receives. Colours come from a table by
 * kind and state and stay floats from 0 to 1 until they are packed into bytes at the end. The
 * layers go on in a fixed order, each over the result so far, so the border ends up on top of the
 * fill and the glow.
 */
#include "menus/ButtonFaces.h"

#include "menus/MenuWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <vector>

namespace qel::menu {

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `bottom` with coverage k (straight alpha).
Rgba Over(Rgba top, float k, Rgba bottom) {
    const float ta = top.a * k;
    // The sum is divided by the resulting alpha to get back to straight colour: an opaque top at k
    // = 0.5 over nothing keeps its full colour and gets alpha 0.5.
    const float a = ta + bottom.a * (1 - ta);
    // Both layers are transparent here, and the division below would be 0 / 0.
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](float t, float b) { return (t * ta + b * bottom.a * (1 - ta)) / a; };
    return {ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), a};
}

std::uint32_t Pack(Rgba c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    // Red lies in the lowest byte and alpha in the highest. Adding 0.5 before the cut rounds to
    // nearest, so 0.5 becomes 128.
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

// Signed distance from a pixel centre to a rounded rectangle (negative inside).
float RoundedBoxDistance(float x, float y, float w, float h, float radius) {
    // qx and qy measure how far the point lies beyond the box shrunk by the radius. For a 100 x
    // 100 box with radius 20, the point (100, 50) gives qx 20 and qy -30, hence 20 - 20 = 0, on
    // the edge; the centre gives -30 - 20 = -50.
    const float qx = std::abs(x - w / 2) - (w / 2 - radius);
    const float qy = std::abs(y - h / 2) - (h / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); }

struct Palette {
    Rgba top, bottom, border;
    float borderWidth;   // pixels
    Rgba glow;           // outer glow (chosen state); alpha 0 for none
};

// Only a Choice in the Disabled state has a glow alpha above 0, which also makes DrawFace leave it
// a wider margin. Panel leaves the switch and takes its colours from the returns after it.
Palette PaletteOf(DrawnFace kind, FaceState state) {
    const Rgba white{1, 1, 1, 0.85f};
    switch (kind) {
    case DrawnFace::Choice:
        if (state == FaceState::Pressed) return {{0.16f, 0.24f, 0.38f, 0.95f}, {0.10f, 0.16f, 0.28f, 0.95f}, white, 4, {0, 0, 0, 0}};
        if (state == FaceState::Disabled) return {{0.98f, 0.86f, 0.46f, 1}, {0.93f, 0.66f, 0.18f, 1}, {1, 1, 1, 1}, 8, {1.f, 0.88f, 0.35f, 0.75f}};
        return {{0.20f, 0.30f, 0.48f, 0.88f}, {0.12f, 0.19f, 0.33f, 0.88f}, {0.75f, 0.85f, 1, 0.7f}, 3, {0, 0, 0, 0}};
    case DrawnFace::Round:
        if (state == FaceState::Pressed) return {{0.14f, 0.36f, 0.72f, 1}, {0.09f, 0.24f, 0.52f, 1}, white, 4, {0, 0, 0, 0}};
        if (state == FaceState::Disabled) return {{0.5f, 0.55f, 0.62f, 1}, {0.35f, 0.4f, 0.48f, 1}, {1, 1, 1, 0.5f}, 3, {0, 0, 0, 0}};
        return {{0.24f, 0.55f, 0.95f, 1}, {0.12f, 0.34f, 0.72f, 1}, white, 4, {0, 0, 0, 0}};
    case DrawnFace::Panel:
        break;
    }
    if (state == FaceState::Pressed) return {{0.22f, 0.34f, 0.56f, 0.95f}, {0.16f, 0.26f, 0.44f, 0.95f}, white, 3, {0, 0, 0, 0}};
    if (state == FaceState::Disabled) return {{0.28f, 0.28f, 0.30f, 0.75f}, {0.22f, 0.22f, 0.24f, 0.75f}, {1, 1, 1, 0.25f}, 2, {0, 0, 0, 0}};
    return {{0.12f, 0.17f, 0.28f, 0.86f}, {0.08f, 0.12f, 0.21f, 0.86f}, {0.7f, 0.8f, 1, 0.45f}, 2, {0, 0, 0, 0}};
}

std::shared_ptr<engine::Texture> DrawFace(DrawnFace kind, FaceState state, int w, int h) {
    const Palette p = PaletteOf(kind, state);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The glow needs room inside the picture, so the body shrinks: a glowing 200 x 100 face gets a
    // margin of 7 and a body of 186 x 86. Without a glow, 1 pixel is left for the soft edge.
    const float glowRoom = p.glow.a > 0 ? std::max(6.f, std::min(fw, fh) * 0.07f) : 1.f;
    const float bw = fw - 2 * glowRoom, bh = fh - 2 * glowRoom;
    // Half the shorter side turns a square into a circle and a longer face into a capsule.
    const float radius = kind == DrawnFace::Round ? std::min(bw, bh) / 2 : std::min(bw, bh) * (kind == DrawnFace::Panel ? 0.16f : 0.28f);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Sampled at the pixel's centre; rows in the margin are clamped to the end colours.
        const float t = std::clamp((y + 0.5f - glowRoom) / bh, 0.f, 1.f);
        const Rgba fill = Mix(p.top, p.bottom, t);
        for (int x = 0; x < w; ++x) {
            const float d = RoundedBoxDistance(x + 0.5f - glowRoom, y + 0.5f - glowRoom, bw, bh, radius);
            Rgba c{0, 0, 0, 0};
            // The glow fades with the square of the remaining distance: halfway through the margin
            // a quarter is left, at its end nothing.
            if (p.glow.a > 0 && d > 0) c = Over(p.glow, std::max(0.f, 1 - d / glowRoom) * std::max(0.f, 1 - d / glowRoom), c);
            c = Over(fill, Coverage(d), c);
            // A soft highlight on the upper half makes the face read as raised.
            if (d < 0 && t < 0.5f) c = Over({1, 1, 1, 0.10f * (1 - 2 * t)}, Coverage(d + 2), c);
            // The border lies wholly inside the outline: with width 4 the ring value is 0 at d = 0
            // and d = -4, and -2 midway between them.
            const float ring = std::abs(d + p.borderWidth / 2) - p.borderWidth / 2;
            c = Over(p.border, Coverage(ring), c);
            pixels[static_cast<std::size_t>(y) * w + x] = Pack(c);
        }
    }
    return std::make_shared<engine::Texture>(w, h, std::move(pixels));
}

}  // namespace

std::shared_ptr<engine::Sprite> DrawnFaceSprite(DrawnFace kind, FaceState state, int width, int height) {
    // Clamping comes before painting and naming, so zero or negative sizes do not reach the pixel
    // buffer and the sprite's name carries the real size: 5000 x 100 becomes 2048 x 100.
    width = std::clamp(width, 8, 2048);
    height = std::clamp(height, 8, 2048);
    return SpriteOf(DrawFace(kind, state, width, height),
                    fmt::format("MenuFace_{}_{}_{}x{}", static_cast<int>(kind), static_cast<int>(state), width, height));
}

}  // namespace qel::menu
