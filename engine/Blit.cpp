/*
 * Blends or copies rows of 32-bit pixels, turning the source's red-blue order into the
 * destination's on the way. Each operation exists in plain C++ and, where the build allows, in
 * SSE2 and AVX2. The vector versions work through whole groups of pixels and hand the rest down,
 * AVX2 to SSE2 to plain, so a row may have any length. BlendRow and CopyRow call through one
 * shared pair of function pointers, which is set to the fastest supported kernel on first use and
 * replaced by Use.
 */
#include "engine/internal/Blit.h"

#include <initializer_list>

#if defined(__SSE2__)
#include <immintrin.h>
#define QEL_BLIT_SSE2 1
#if defined(__GNUC__) && defined(__x86_64__)
// Nested inside the SSE2 test because the AVX2 rows leave their last pixels to the SSE2 ones.
#define QEL_BLIT_AVX2 1
#endif
#endif

namespace engine::blit {

namespace {
// 0xAABBGGRR to 0xAARRGGBB.
inline std::uint32_t SwapRedBlue(std::uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }

// Only the source is swapped; the destination is already in 0xAARRGGBB order. The weights add up
// to 256, so the division is a shift: red 200 at alpha 128 over red 100 gives (200 * 128 + 100 *
// 128) >> 8 = 150.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    // Returning early also keeps the destination's own alpha byte, which the last line would
    // replace with 0.
    if (a == 0) return d;
    s = SwapRedBlue(s);
    // The formula would darken opaque pixels: 255 over 0 gives 255 * 255 >> 8 = 254.
    if (a == 255) return s;
    // s * a + d * (256 - a) never exceeds 255 * 256, so one 32-bit multiply serves two channels.
    std::uint32_t rb = ((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8 & 0xFF00FFu;
    // Green has its own multiply because its product needs the bits up to 23, where the red-blue
    // pair keeps red.
    std::uint32_t g = ((s & 0xFF00u) * a + (d & 0xFF00u) * (256 - a)) >> 8 & 0xFF00u;
    return (s & 0xFF000000u) | rb | g;
}

void BlendPlain(const std::uint32_t* src, std::uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

void CopyPlain(const std::uint32_t* src, std::uint32_t* dst, int count) {
    for (int i = 0; i < count; ++i) dst[i] = SwapRedBlue(src[i]);
}

#if QEL_BLIT_SSE2
// SSE2 has no byte shuffle, so four pixels are swapped with masks and shifts, as in the scalar
// overload.
inline __m128i SwapRedBlue(__m128i p) {
    const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(p, ag),
                        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16), _mm_and_si128(_mm_srli_epi32(p, 16), low)));
}

// Two pixels as eight 16-bit channels: (s * a + d * (256 - a)) >> 8 per channel.
inline __m128i BlendChannels(__m128i s, __m128i d) {
    // Alpha is the fourth 16-bit word of each pixel; the low shuffle copies it over the first
    // pixel's channels, the high one over the second's.
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, rest)), 8);
}

// Bytes are widened to 16 bits by interleaving them with zeros, which leaves room for the
// products, then both halves are packed back in the same order.
inline __m128i Blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    s = SwapRedBlue(s);
    __m128i mixed = _mm_packus_epi16(BlendChannels(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                     BlendChannels(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
    __m128i alpha = _mm_srli_epi32(s, 24);
    // The four pixels may differ in alpha, so the scalar version's early returns become masks that
    // select per pixel: opaque ones take the swapped source, fully transparent ones the untouched
    // destination.
    __m128i none = _mm_cmpeq_epi32(alpha, zero), full = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    mixed = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, mixed));
    return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, mixed));
}

// Loads and stores are the unaligned kind, so rows may start at any pixel.
void BlendSse2(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4(s, d));
    }
    // At most three pixels are left; a row of 7 is one group of four and three plain ones.
    BlendPlain(src + i, dst + i, count - i);
}

void CopySse2(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), SwapRedBlue(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
    CopyPlain(src + i, dst + i, count - i);
}
#endif

#if QEL_BLIT_AVX2
// The same steps eight pixels at a time; byte shuffles do the red-blue swap and spread alpha.
__attribute__((target("avx2"))) inline __m256i SwapRedBlue8(__m256i p) {
    // Indices count within each 128-bit half, hence the repeated list; bytes 0 and 2 of every
    // pixel change places.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,   //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    return _mm256_shuffle_epi8(p, order);
}

__attribute__((target("avx2"))) inline __m256i BlendChannels8(__m256i s, __m256i d) {
    // Bytes 6-7 and 14-15 hold the widened alpha of the two pixels in each half.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,   //
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i a = _mm256_shuffle_epi8(s, spread);
    __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, rest)), 8);
}

// The target attribute lets this compile in a build not aimed at AVX2, so it must run only on a
// processor for which Supported(Kernel::Avx2) is true.
__attribute__((target("avx2"))) void BlendAvx2(const std::uint32_t* src, std::uint32_t* dst, int count) {
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i s = SwapRedBlue8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // Unpacking and packing both work within each 128-bit half, so pixels keep their places.
        __m256i mixed = _mm256_packus_epi16(BlendChannels8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero)),
                                            BlendChannels8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero)));
        __m256i alpha = _mm256_srli_epi32(s, 24);
        mixed = _mm256_blendv_epi8(mixed, s, _mm256_cmpeq_epi32(alpha, opaque));
        mixed = _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi32(alpha, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), mixed);
    }
    // Up to seven pixels are left: a row of 15 is split into 8, 4 and 3.
    BlendSse2(src + i, dst + i, count - i);
}

__attribute__((target("avx2"))) void CopyAvx2(const std::uint32_t* src, std::uint32_t* dst, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), SwapRedBlue8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i))));
    CopySse2(src + i, dst + i, count - i);
}
#endif

using Row = void (*)(const std::uint32_t*, std::uint32_t*, int);
struct Rows {
    Row blend, copy;
};

// A kernel that is not compiled in falls to the default label. The processor is not asked here, so
// callers check Supported first.
Rows RowsOf(Kernel kernel) {
    switch (kernel) {
#if QEL_BLIT_AVX2
    case Kernel::Avx2: return {BlendAvx2, CopyAvx2};
#endif
#if QEL_BLIT_SSE2
    case Kernel::Sse2: return {BlendSse2, CopySse2};
#endif
    default: return {BlendPlain, CopyPlain};
    }
}

Rows& Current() {
    static Rows rows = RowsOf(Fastest());
    return rows;
}
}  // namespace

bool Supported(Kernel kernel) {
    switch (kernel) {
    case Kernel::Plain: return true;
#if QEL_BLIT_SSE2
    case Kernel::Sse2: return true;
#endif
#if QEL_BLIT_AVX2
    // Being compiled in is not enough: the processor is asked at run time.
    case Kernel::Avx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

// Tries the widest kernel first; Supported answers false for those left out of the build.
Kernel Fastest() {
    for (Kernel k : {Kernel::Avx2, Kernel::Sse2})
        if (Supported(k)) return k;
    return Kernel::Plain;
}

// An unsupported kernel selects the plain one, not the next fastest.
void Use(Kernel kernel) { Current() = RowsOf(Supported(kernel) ? kernel : Kernel::Plain); }

void BlendRow(const std::uint32_t* src, std::uint32_t* dst, int count) { Current().blend(src, dst, count); }
void CopyRow(const std::uint32_t* src, std::uint32_t* dst, int count) { Current().copy(src, dst, count); }

}  // namespace engine::blit
