#include "tarnolite/color/recolor/rng.hpp"

#include <algorithm>
#include <cmath>

#include "recolor/recolor_math.hpp"

namespace tarnolite_color::recolor {

Rng Rng::from_seed(std::uint64_t seed) { return Rng{(seed * 0x9E3779B97F4A7C15ull) | 1ull}; }

std::uint64_t Rng::step() {
    std::uint64_t x = state;
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    state = x;
    return x * 0x2545F4914F6CDD1Dull;
}

float Rng::unit() { return static_cast<float>(step() >> 40) * (1.0f / 16777216.0f); }

std::uint64_t Rng::index(std::uint64_t bound) {
    const std::uint64_t out = step();
    // Draws below 0 have no answer; 0 keeps callers in range without a fault.
    return bound == 0 ? 0 : out % bound;
}

Color Rng::saturation_brightness(const Color& color) {
    const Rgb rgb = color.to_rgb();
    const float hi = std::fmax(rgb.r, std::fmax(rgb.g, rgb.b));
    const float delta = hi - std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
    const float hue = detail::hsb_hue(rgb.r, rgb.g, rgb.b);
    const float u1 = unit();
    const float u2 = unit();
    // Colours without saturation (greys, black) stay without it.
    const float s = delta > 0.0f && hi > 0.0f ? 0.25f + 0.75f * u1 : 0.0f;
    const float v = 0.3f + 0.7f * u2;
    return Color(detail::hue_chroma_to_rgb(hue, s * v, v)).in_model(color.model());
}

}  // namespace tarnolite_color::recolor
