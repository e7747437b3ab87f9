/*
 * Turns pictures by quarter turns and shrinks them by averaging, on 32-bit pixels with alpha in
 * the top byte. Shrink uses integer sums when both sides divide evenly by small enough factors,
 * and fractional pixel coverage otherwise. Both ways weight colour by alpha, so the hidden colour
 * of a transparent pixel does not tint its neighbours. QuarterTurns maps an angle to the 0 to 3
 * that Turned expects.
 */
#include "engine/internal/PictureTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::picture {

// Walks the output and looks up the source pixel for each place. A 3 by 2 picture with q = 1
// becomes 2 by 3, and its pixel (0, 0) comes from source (2, 0). Any q but 0, 1 and 2 takes the
// last branch, so a -1 from QuarterTurns must be caught before the call.
std::vector<std::uint32_t> Turned(const Texture& t, int q, int& w, int& h) {
    int W = t.width(), H = t.height();
    w = q % 2 ? H : W;
    h = q % 2 ? W : H;
    const auto& src = t.pixels();
    std::vector<std::uint32_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = q == 0 ? x : q == 1 ? W - 1 - y : q == 2 ? W - 1 - x : y;
            int sy = q == 0 ? y : q == 1 ? x : q == 2 ? H - 1 - y : H - 1 - x;
            out[static_cast<std::size_t>(y) * w + x] = src[static_cast<std::size_t>(sy) * W + sx];
        }
    return out;
}

std::vector<std::uint32_t> ShrinkByArea(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
    // Calls each(s, w) for the source cells under output cell i, w being the covered length.
    // Shrinking 5 to 2, cell 0 spans 0 to 2.5: cells 0 and 1 whole, half of cell 2.
    auto axis = [](int from, int to, int i, auto&& each) {
        double a = static_cast<double>(i) * from / to, b = static_cast<double>(i + 1) * from / to;
        for (int s = static_cast<int>(a); s < b && s < from; ++s) {
            double w = std::min<double>(s + 1, b) - std::max<double>(s, a);
            if (w > 0) each(s, w);
        }
    };
    std::vector<float> rows(static_cast<std::size_t>(dw) * sh * 4);   // premultiplied, shrunk across
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            axis(sw, dw, x, [&](int s, double w) {
                std::uint32_t p = src[static_cast<std::size_t>(y) * sw + s];
                float alpha = static_cast<float>(p >> 24) * static_cast<float>(w);
                acc[0] += (p & 0xFF) * alpha;
                acc[1] += ((p >> 8) & 0xFF) * alpha;
                acc[2] += ((p >> 16) & 0xFF) * alpha;
                acc[3] += alpha;
            });
            std::copy(acc, acc + 4, &rows[(static_cast<std::size_t>(y) * dw + x) * 4]);
        }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    // Source pixels per output pixel, the divisor for alpha; colour is divided by the summed alpha
    // instead, which undoes the premultiplying.
    double area = static_cast<double>(sw) / dw * sh / dh;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            axis(sh, dh, y, [&](int s, double w) {
                const float* p = &rows[(static_cast<std::size_t>(s) * dw + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * static_cast<float>(w);
            });
            std::uint32_t a = static_cast<std::uint32_t>(std::clamp(acc[3] / area + 0.5, 0.0, 255.0));
            std::uint32_t px = a << 24;
            if (acc[3] > 0)
                for (int c = 0; c < 3; ++c)
                    px |= static_cast<std::uint32_t>(std::clamp(acc[c] / acc[3] + 0.5f, 0.f, 255.f)) << (8 * c);
            out[static_cast<std::size_t>(y) * dw + x] = px;
        }
    return out;
}

std::vector<std::uint32_t> ShrinkByWholeFactor(const std::vector<std::uint32_t>& src, int sw, int dw, int dh, int kx, int ky) {
    const std::uint32_t area = static_cast<std::uint32_t>(kx * ky);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(dw) * dh);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(dw) * 4);   // premultiplied, one output row
    for (int y = 0; y < dh; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int row = y * ky; row < (y + 1) * ky; ++row) {
            const std::uint32_t* line = src.data() + static_cast<std::size_t>(row) * sw;
            for (int x = 0; x < dw; ++x) {
                std::uint32_t* acc = &sums[static_cast<std::size_t>(x) * 4];
                for (int i = x * kx; i < (x + 1) * kx; ++i) {
                    std::uint32_t p = line[i], a = p >> 24;
                    // A pixel adds at most 255 * 255, and 2 * acc[c] + total below must fit 32
                    // bits, which holds for kx * ky up to 32960.
                    acc[0] += (p & 0xFF) * a;
                    acc[1] += ((p >> 8) & 0xFF) * a;
                    acc[2] += ((p >> 16) & 0xFF) * a;
                    acc[3] += a;
                }
            }
        }
        for (int x = 0; x < dw; ++x) {
            const std::uint32_t* acc = &sums[static_cast<std::size_t>(x) * 4];
            const std::uint32_t total = acc[3];
            // Rounds to nearest, halves up: one opaque and one clear pixel give total 255 and area
            // 2, so (510 + 2) / 4 = 128.
            std::uint32_t px = std::min<std::uint32_t>((2 * total + area) / (2 * area), 255) << 24;
            if (total > 0)
                for (int c = 0; c < 3; ++c) px |= std::min<std::uint32_t>((2 * acc[c] + total) / (2 * total), 255) << (8 * c);
            out[static_cast<std::size_t>(y) * dw + x] = px;
        }
    }
    return out;
}

std::vector<std::uint32_t> Shrink(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh) {
    // The sizes are tested first so that % never divides by zero.
    if (dw > 0 && dh > 0 && sw % dw == 0 && sh % dh == 0) {
        const int kx = sw / dw, ky = sh / dh;
        if (kx <= kMaxWholeFactor && ky <= kMaxWholeFactor) return ShrinkByWholeFactor(src, sw, dw, dh, kx, ky);
    }
    return ShrinkByArea(src, sw, sh, dw, dh);
}

int QuarterTurns(float degrees) {
    float q = std::round(degrees / 90);
    if (std::abs(degrees - q * 90) > 0.01f) return -1;
    // % keeps the sign, hence the + 4: -90 degrees gives q = -1, then 3; 450 gives 5, then 1.
    return ((static_cast<int>(q) % 4) + 4) % 4;
}

}  // namespace engine::picture
