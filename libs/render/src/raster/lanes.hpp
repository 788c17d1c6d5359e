// The scan converter's vector kernels, in two forms that give the same bytes:
// `sse2` with SSE2 instructions (every x86-64 processor has them) and
// `portable` in plain C++, lane by lane, for other processors and as the
// reference the tests compare the vector form with. `lanes::` names the form
// this build draws with.
//
// Pixels are native ARGB32 words (B, G, R, A in memory), premultiplied;
// coverage is one byte a pixel. The 8-bit arithmetic is the backend's own:
// x·a / 255 is t = x·a + 128, then (t + t / 256) / 256, which the portable
// form spells out and the vector form does on 16-bit lanes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnolite_render::raster::detail::lanes {

namespace portable {

inline std::uint32_t mul_255(std::uint32_t x, std::uint32_t a) {
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// Running sums of eight cells from `acc`, as coverage bytes (the magnitude,
// capped at one, times 255, rounded half up); the cells are cleared. Sums
// are added in the order the vector form adds them: in pairs, then pairs of
// pairs, then the sum carried in. Answers the sum carried out.
inline float sum_block(float* cells, std::uint8_t* out, float acc) {
    for (int k = 0; k < 2; ++k) {
        const float* c = cells + 4 * k;
        const float p1 = c[1] + c[0], p2 = c[2] + c[1], p3 = c[3] + c[2];
        const float v[4] = {c[0] + acc, p1 + acc, (p2 + c[0]) + acc, (p3 + p1) + acc};
        for (int i = 0; i < 4; ++i) {
            const float m = std::fabs(v[i]);
            // A NaN counts as full, as the vector minimum answers it.
            const float capped = m < 1.0f ? m : 1.0f;
            out[4 * k + i] = static_cast<std::uint8_t>(static_cast<std::int32_t>(capped * 255.0f + 0.5f));
        }
        acc = v[3];
        std::memset(cells + 4 * k, 0, 4 * sizeof(float));
    }
    return acc;
}

// The coverage byte of a sum, by the same steps as sum_block.
inline std::uint8_t coverage_byte(float acc) {
    const float m = std::fabs(acc);
    const float capped = m < 1.0f ? m : 1.0f;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(capped * 255.0f + 0.5f));
}

// Source-over of `src` onto four pixels, each through its own coverage byte
// of `m4` (pixel i takes byte i): the source scaled by the coverage, then
// added with saturation to what lies below scaled by 255 minus the scaled
// source's alpha.
inline void over4(std::uint32_t* four, std::uint32_t m4, std::uint32_t src) {
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t m = (m4 >> (8 * i)) & 0xff;
        std::uint32_t s[4];
        for (int c = 0; c < 4; ++c) s[c] = mul_255((src >> (8 * c)) & 0xff, m);
        const std::uint32_t inverse = 255 - s[3];
        std::uint32_t word = 0;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t d = mul_255((four[i] >> (8 * c)) & 0xff, inverse);
            word |= std::min<std::uint32_t>(255, s[c] + d) << (8 * c);
        }
        four[i] = word;
    }
}

// Four fully covered pixels under a source that is not opaque: the source
// over what lies below (over4 with a coverage of 255).
inline void over4_full(std::uint32_t* four, std::uint32_t src) { over4(four, 0xffffffffu, src); }

// Which of four groups (bit i for group i) are hidden: their value is above
// `position`, or they start (at first_start + 4·i) past `last_pixel`.
inline int hidden_groups(const std::uint32_t* values, std::uint32_t position, std::int32_t first_start,
                         std::int32_t last_pixel) {
    int bits = 0;
    for (int i = 0; i < 4; ++i) {
        const bool above = static_cast<std::int32_t>(values[i]) > static_cast<std::int32_t>(position);
        if (above || first_start + 4 * i > last_pixel) bits |= 1 << i;
    }
    return bits;
}

// Whether four groups' values all lie above `position`.
inline bool all_above(const std::uint32_t* values, std::uint32_t position) {
    for (int i = 0; i < 4; ++i)
        if (static_cast<std::int32_t>(values[i]) <= static_cast<std::int32_t>(position)) return false;
    return true;
}

// Native ARGB32 words (B, G, R, A in memory) to R, G, B, A bytes, in place.
inline void to_rgba(std::uint8_t* p, std::int32_t count) {
    for (std::int32_t x = 0; x < count; ++x, p += 4) {
        std::uint32_t w = 0;
        std::memcpy(&w, p, 4);
        w = (w & 0xff00ff00u) | ((w >> 16) & 0xffu) | ((w & 0xffu) << 16);
        std::memcpy(p, &w, 4);
    }
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

[[gnu::always_inline]] inline __m128i mul_lanes(__m128i x, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

[[gnu::always_inline]] inline __m128i over4_lanes(__m128i d, std::uint32_t m4, __m128i src16) {
    const __m128i zero = _mm_setzero_si128();
    __m128i m = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero);
    m = _mm_unpacklo_epi16(m, m);
    const __m128i s_lo = mul_lanes(src16, _mm_unpacklo_epi32(m, m));
    const __m128i s_hi = mul_lanes(src16, _mm_unpackhi_epi32(m, m));
    // 255 minus each scaled source's alpha, on all four lanes of its pixel.
    const __m128i full = _mm_set1_epi16(255);
    const __m128i i_lo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xff), 0xff));
    const __m128i i_hi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xff), 0xff));
    const __m128i d_lo = mul_lanes(_mm_unpacklo_epi8(d, zero), i_lo);
    const __m128i d_hi = mul_lanes(_mm_unpackhi_epi8(d, zero), i_hi);
    return _mm_adds_epu8(_mm_packus_epi16(s_lo, s_hi), _mm_packus_epi16(d_lo, d_hi));
}

[[gnu::always_inline]] inline __m128i source16(std::uint32_t src) {
    return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), _mm_setzero_si128());
}

[[gnu::always_inline]] inline float sum_block(float* cells, std::uint8_t* out, float carried) {
    const __m128 sign = _mm_set1_ps(-0.0f), one = _mm_set1_ps(1.0f), k255 = _mm_set1_ps(255.0f),
                 half = _mm_set1_ps(0.5f);
    __m128 acc = _mm_set1_ps(carried);
    __m128i words[2];
    for (int k = 0; k < 2; ++k) {
        __m128 v = _mm_loadu_ps(cells + 4 * k);
        // Prefix sums within the four lanes: add the lanes shifted up by one,
        // then by two, zeros shifted in. Shuffles rather than byte shifts, so
        // unoptimised builds (which hand the shift count on as a variable)
        // compile too.
        const __m128 zero = _mm_setzero_ps();
        v = _mm_add_ps(v, _mm_move_ss(_mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 1, 0, 0)), zero));
        v = _mm_add_ps(v, _mm_movelh_ps(zero, v));
        v = _mm_add_ps(v, acc);
        acc = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 c = _mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_andnot_ps(sign, v), one), k255), half);
        words[k] = _mm_cvttps_epi32(c);
        _mm_storeu_ps(cells + 4 * k, _mm_setzero_ps());
    }
    const __m128i shorts = _mm_packs_epi32(words[0], words[1]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(shorts, shorts));
    return _mm_cvtss_f32(acc);
}

[[gnu::always_inline]] inline std::uint8_t coverage_byte(float acc) {
    const __m128 c = _mm_add_ps(
        _mm_mul_ps(_mm_min_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_set1_ps(acc)), _mm_set1_ps(1.0f)),
                   _mm_set1_ps(255.0f)),
        _mm_set1_ps(0.5f));
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(_mm_cvttps_epi32(c)));
}

[[gnu::always_inline]] inline void over4(std::uint32_t* four, std::uint32_t m4, std::uint32_t src) {
    auto* p = reinterpret_cast<__m128i*>(four);
    _mm_storeu_si128(p, over4_lanes(_mm_loadu_si128(p), m4, source16(src)));
}

[[gnu::always_inline]] inline void over4_full(std::uint32_t* four, std::uint32_t src) {
    auto* p = reinterpret_cast<__m128i*>(four);
    const __m128i d = _mm_loadu_si128(p), zero = _mm_setzero_si128();
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - (src >> 24)));
    const __m128i d_lo = mul_lanes(_mm_unpacklo_epi8(d, zero), inverse);
    const __m128i d_hi = mul_lanes(_mm_unpackhi_epi8(d, zero), inverse);
    _mm_storeu_si128(p, _mm_adds_epu8(_mm_set1_epi32(static_cast<int>(src)), _mm_packus_epi16(d_lo, d_hi)));
}

[[gnu::always_inline]] inline int hidden_groups(const std::uint32_t* values, std::uint32_t position,
                                                std::int32_t first_start, std::int32_t last_pixel) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
    const __m128i starts = _mm_add_epi32(_mm_set1_epi32(first_start), _mm_setr_epi32(0, 4, 8, 12));
    const __m128i gone = _mm_or_si128(_mm_cmpgt_epi32(v, _mm_set1_epi32(static_cast<int>(position))),
                                      _mm_cmpgt_epi32(starts, _mm_set1_epi32(last_pixel)));
    return _mm_movemask_ps(_mm_castsi128_ps(gone));
}

[[gnu::always_inline]] inline bool all_above(const std::uint32_t* values, std::uint32_t position) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values));
    return _mm_movemask_epi8(_mm_cmpgt_epi32(v, _mm_set1_epi32(static_cast<int>(position)))) == 0xffff;
}

inline void to_rgba(std::uint8_t* p, std::int32_t count) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    std::int32_t x = 0;
    for (; x + 4 <= count; x += 4, p += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i r = _mm_or_si128(_mm_and_si128(w, keep), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(w, 16), low),
                                                                             _mm_slli_epi32(_mm_and_si128(w, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r);
    }
    portable::to_rgba(p, count - x);
}

}  // namespace sse2

using namespace sse2;
#else
using namespace portable;
#endif

// A hint to the processor inside a spin wait.
inline void pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

}  // namespace tarnolite_render::raster::detail::lanes
