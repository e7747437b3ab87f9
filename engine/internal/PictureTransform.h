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
// Whole quarter turns of an angle, or -1 when it is not one.
int QuarterTurns(float degrees);

}  // namespace engine::picture
