// Small pixel conversions the decoders share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace tarnolite_codec::detail {

// A channel in [0, 1] (clamped) as a byte, rounded to nearest.
inline std::uint8_t to_byte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Whether width × height pixels at 4 bytes each fit in `bytes`.
inline bool fits_budget(std::uint64_t width, std::uint64_t height, std::uint64_t bytes) {
    return width != 0 && height <= bytes / 4 / width;
}

// The refusal of a decode past the byte budget.
inline std::string too_large(std::uint32_t width, std::uint32_t height) {
    return fmt::format("the image is too large to decode ({} \u00d7 {} pixels)", width, height);
}

}  // namespace tarnolite_codec::detail
