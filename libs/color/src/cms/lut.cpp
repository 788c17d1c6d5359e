#include <algorithm>
#include <cmath>

#include "tarnolite/color/cms/cms.hpp"

namespace tarnolite_color::cms {
namespace {

struct Axis {
    std::size_t index;
    float fraction;
};

// The lower grid index (0..15) and the fraction above it: 1.0 lands on 15
// with fraction 1, so the upper corner never leaves the table.
Axis axis(float v) {
    const float s = std::clamp(v, 0.0f, 1.0f) * 16.0f;
    float i = std::floor(s);
    if (!(i >= 0.0f)) i = 0.0f;
    if (i > 15.0f) i = 15.0f;
    return {static_cast<std::size_t>(i), s - i};
}

std::uint8_t to_byte(float v) {
    const float scaled = std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

}  // namespace

std::array<float, 4> CmykLut::apply(const std::array<float, 4>& cmyk) const {
    const Axis a[4] = {axis(cmyk[0]), axis(cmyk[1]), axis(cmyk[2]), axis(cmyk[3])};
    std::array<float, 4> sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (unsigned corner = 0; corner < 16; ++corner) {
        float weight = 1.0f;
        std::size_t index = 0;
        for (unsigned d = 0; d < 4; ++d) {
            const bool upper = (corner >> d) & 1u;
            weight *= upper ? a[d].fraction : 1.0f - a[d].fraction;
            index = index * GRID + a[d].index + (upper ? 1 : 0);
        }
        if (!(weight > 0.0f)) continue;
        const auto& e = entries[index];
        for (std::size_t i = 0; i < 4; ++i) sum[i] += weight * e[i];
    }
    return sum;
}

std::array<std::uint8_t, 4> CmykLut::apply8(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) const {
    const auto v = apply({c / 255.0f, m / 255.0f, y / 255.0f, k / 255.0f});
    return {to_byte(v[0]), to_byte(v[1]), to_byte(v[2]), to_byte(v[3])};
}

std::array<float, 3> ProofLut::apply(const std::array<float, 3>& rgb) const {
    const Axis a[3] = {axis(rgb[0]), axis(rgb[1]), axis(rgb[2])};
    std::array<float, 3> sum{0.0f, 0.0f, 0.0f};
    for (unsigned corner = 0; corner < 8; ++corner) {
        float weight = 1.0f;
        std::size_t index = 0;
        for (unsigned d = 0; d < 3; ++d) {
            const bool upper = (corner >> d) & 1u;
            weight *= upper ? a[d].fraction : 1.0f - a[d].fraction;
            index = index * GRID + a[d].index + (upper ? 1 : 0);
        }
        if (!(weight > 0.0f)) continue;
        const auto& e = entries[index];
        for (std::size_t i = 0; i < 3; ++i) sum[i] += weight * e[i];
    }
    return sum;
}

std::array<std::uint8_t, 3> ProofLut::apply8(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    const auto v = apply({r / 255.0f, g / 255.0f, b / 255.0f});
    return {to_byte(v[0]), to_byte(v[1]), to_byte(v[2])};
}

}  // namespace tarnolite_color::cms
