// Small numeric helpers of the colour layer: float-to-integer conversions that
// saturate (a NaN gives 0) and channel maxima and minima that pass over NaN.
#pragma once

#include <cmath>
#include <cstdint>

namespace tarnolite_color::detail {

// Truncates toward zero, saturating at the type's range; NaN gives 0.
inline std::int32_t saturating_i32(float v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0f) return INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<std::int32_t>(v);
}

inline std::uint8_t saturating_u8(float v) {
    if (std::isnan(v) || v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

// A channel in 0..1 as a byte: scaled by 255, rounded half away from zero.
inline std::uint8_t unit_to_byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return saturating_u8(std::round(clamped * 255.0f));
}

// Maximum and minimum where a NaN operand is passed over (both NaN gives NaN).
inline float max_skip_nan(float a, float b) { return std::fmax(a, b); }
inline float min_skip_nan(float a, float b) { return std::fmin(a, b); }
inline float max3(float a, float b, float c) { return std::fmax(std::fmax(a, b), c); }
inline float min3(float a, float b, float c) { return std::fmin(std::fmin(a, b), c); }

}  // namespace tarnolite_color::detail
