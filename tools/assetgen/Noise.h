#pragma once
// Deterministic pseudo-random numbers and value noise: the same seed gives the same
// picture on every run and every machine (no library distributions involved).
#include <cmath>
#include <cstdint>

namespace qel::assetgen {

inline std::uint32_t HashInts(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Uniform in [0, 1).
inline double HashUnit(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    return (HashInts(a, b, c) >> 8) * (1.0 / 16777216.0);
}

// A small sequential generator for scattering things.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return HashUnit(state_);
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

// Smooth value noise in [0, 1] on an integer lattice.
inline double ValueNoise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double tx = x - fx, ty = y - fy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto v = [&](std::int32_t i, std::int32_t j) {
        return HashUnit(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed);
    };
    const double a = v(ix, iy), b = v(ix + 1, iy), c = v(ix, iy + 1), d = v(ix + 1, iy + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal sum of octaves, in [0, 1].
inline double FractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

inline std::uint32_t HashName(const char* s) {
    std::uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}

}  // namespace qel::assetgen
