// ICC rendering intents, numbered as in ICC profiles.
#pragma once

#include <cstdint>

namespace tarnolite_color::cms {

enum class Intent : std::uint8_t {
    Perceptual = 0,
    RelativeColorimetric = 1,
    Saturation = 2,
    AbsoluteColorimetric = 3,
};

}  // namespace tarnolite_color::cms
