// A small seeded generator of the xorshift64* family, so that Randomize
// Colors gives the same colours for the same seed on every machine.
#pragma once

#include <cstdint>

#include "tarnolite/color/color.hpp"

namespace tarnolite_color::recolor {

struct Rng {
    // Never 0: a zero state would stay zero.
    std::uint64_t state = 1;

    static Rng from_seed(std::uint64_t seed);

    // Advances the state and yields the next 64-bit output.
    std::uint64_t step();
    // A number in [0, 1) from the top 24 bits of a step.
    float unit();
    // A step's output modulo `bound`; 0 (after a step) when `bound` is 0.
    std::uint64_t index(std::uint64_t bound);

    // The colour's hue with random saturation in [0.25, 1) (none for a colour
    // without saturation) and brightness in [0.3, 1), in the colour's model.
    // Always takes exactly two unit draws.
    Color saturation_brightness(const Color& color);
};

}  // namespace tarnolite_color::recolor
