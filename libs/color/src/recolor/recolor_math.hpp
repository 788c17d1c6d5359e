// Small numeric helpers shared by the recolouring modules.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor::detail {

// The IEEE total order of single-precision numbers as a signed integer key:
// -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
inline std::int32_t total_order_key(float x) {
    auto bits = std::bit_cast<std::int32_t>(x);
    bits ^= static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
    return bits;
}

inline bool total_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

// HSB hue in degrees of an RGB triple; 0 without chroma. Red is tested first,
// then green.
inline float hsb_hue(float r, float g, float b) {
    const float v = std::fmax(r, std::fmax(g, b));
    const float c = v - std::fmin(r, std::fmin(g, b));
    if (!(c > 0.0f)) return 0.0f;
    if (v == r) {
        float sector = std::fmod((g - b) / c, 6.0f);
        if (sector < 0.0f) sector += 6.0f;
        return 60.0f * sector;
    }
    if (v == g) return 60.0f * ((b - r) / c + 2.0f);
    return 60.0f * ((r - g) / c + 4.0f);
}

// RGB from hue (degrees, any value), chroma and brightness: the six sectors
// of the HSB hexcone, each channel raised by brightness minus chroma.
inline Rgb hue_chroma_to_rgb(float hue, float chroma, float brightness) {
    float h = std::fmod(hue, 360.0f);
    if (h < 0.0f) h += 360.0f;
    const float p = h / 60.0f;
    const float x = chroma * (1.0f - std::fabs(std::fmod(p, 2.0f) - 1.0f));
    const float m = brightness - chroma;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    const float whole = std::floor(p);
    // A NaN hue lands in the last sector rather than in undefined behaviour.
    const int sector = whole >= 0.0f && whole < 6.0f ? static_cast<int>(whole) : 5;
    switch (sector) {
    case 0:
        r = chroma;
        g = x;
        break;
    case 1:
        r = x;
        g = chroma;
        break;
    case 2:
        g = chroma;
        b = x;
        break;
    case 3:
        g = x;
        b = chroma;
        break;
    case 4:
        r = x;
        b = chroma;
        break;
    default:
        r = chroma;
        b = x;
        break;
    }
    return Rgb{r + m, g + m, b + m};
}

}  // namespace tarnolite_color::recolor::detail
