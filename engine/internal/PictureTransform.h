#pragma once
// Pictures turned and shrunk in memory, so the software renderer only copies them.
#include "engine/Texture.h"

#include <cstdint>
#include <vector>

namespace engine::picture {

// The pixels turned counter-clockwise on screen (y down) by q * 90 degrees; w and h receive
// the turned size.
std::vector<std::uint32_t> Turned(const Texture& t, int q, int& w, int& h);
// Shrinks straight-alpha pixels by area averaging (weighted by alpha, so transparent
// pixels do not darken the edges), one axis at a time.
std::vector<std::uint32_t> Shrink(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh);
// The two ways Shrink takes. By whole factors up to kMaxWholeFactor on each axis (a
// 1080 x 1920 picture on a 540 x 960 screen) the same sums are taken in integers, several
// times faster and equal to the bit: the float sums of ShrinkByArea are exact there, and its
// rounding lands alike (the nearest half is far enough from any rounding error).
constexpr int kMaxWholeFactor = 4;
std::vector<std::uint32_t> ShrinkByArea(const std::vector<std::uint32_t>& src, int sw, int sh, int dw, int dh);
std::vector<std::uint32_t> ShrinkByWholeFactor(const std::vector<std::uint32_t>& src, int sw, int dw, int dh, int kx, int ky);
// Whole quarter turns of an angle, or -1 when it is not one.
int QuarterTurns(float degrees);

}  // namespace engine::picture
