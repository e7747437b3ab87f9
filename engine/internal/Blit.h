#pragma once
// Rows of pictures onto the headless frame, done here instead of by SDL: SDL's software
// renderer blends a straight-alpha RGBA picture onto the XRGB frame one unpacked pixel at a
// time, which made blending the board's cells most of a frame. The results are SDL's own,
// colour for colour (the frame's unused fourth byte aside).
#include <cstdint>

namespace engine::blit {

// src: Texture pixels (0xAABBGGRR, straight alpha); dst: XRGB frame pixels (0x..RRGGBB).
// Alpha-blended: colour = d + (s - d) * a / 256 rounded down, a picture pixel of full alpha
// replaces the frame's, one of no alpha leaves it.
void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int count);
// Opaque: the picture's colour replaces the frame's, its alpha ignored.
void CopyRow(const std::uint32_t* src, std::uint32_t* dst, int count);

// The ways of doing it, all with the same results: the fastest one this processor has is
// used; tests run each.
enum class Kernel { Plain, Sse2, Avx2 };
bool Supported(Kernel kernel);
void Use(Kernel kernel);     // one that is supported
Kernel Fastest();

}  // namespace engine::blit
