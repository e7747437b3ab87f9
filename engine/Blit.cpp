#include "engine/internal/Blit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::blit {

namespace {
// 0xAABBGGRR to 0xAARRGGBB.
inline std::uint32_t SwapRedBlue(std::uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    if (a == 0) return d;
    s = SwapRedBlue(s);
    if (a == 255) return s;
    // s * a + d * (256 - a) never exceeds 255 * 256, so one 32-bit multiply serves two channels.
    std::uint32_t rb = ((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8 & 0xFF00FFu;
    std::uint32_t g = ((s & 0xFF00u) * a + (d & 0xFF00u) * (256 - a)) >> 8 & 0xFF00u;
    return (s & 0xFF000000u) | rb | g;
}

#if defined(__SSE2__)
inline __m128i SwapRedBlue(__m128i p) {
    const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(p, ag),
                        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16), _mm_and_si128(_mm_srli_epi32(p, 16), low)));
}

// Two pixels as eight 16-bit channels: (s * a + d * (256 - a)) >> 8 per channel.
inline __m128i BlendChannels(__m128i s, __m128i d) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, rest)), 8);
}

inline __m128i Blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    s = SwapRedBlue(s);
    __m128i mixed = _mm_packus_epi16(BlendChannels(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                     BlendChannels(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i none = _mm_cmpeq_epi32(alpha, zero), full = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    mixed = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, mixed));
    return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, mixed));
}
#endif
}  // namespace

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(s, d));
    }
#endif
    for (; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

void CopyRow(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), SwapRedBlue(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
#endif
    for (; i < count; ++i) dst[i] = SwapRedBlue(src[i]);
}

}  // namespace engine::blit
