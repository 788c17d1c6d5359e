// Fixed colorimetric formulas relative to the D50 white of the profile
// connection space: sRGB to CIE Lab, Lab and XYZ to sRGB, and the CIEDE2000
// colour difference. sRGB is always reached through the Bradford-adapted D50
// form of its primaries, never through a profile. Single precision throughout
// except inside delta_e2000. Pure functions: no state, no allocation.
#pragma once

#include "tarnolite/color/components.hpp"

namespace tarnolite_color::cms::lab {

using Lab = tarnolite_color::Lab;

// D50-relative XYZ.
struct Xyz {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Xyz&) const = default;
};

inline constexpr float WHITE_X = 0.96422f;
inline constexpr float WHITE_Y = 1.0f;
inline constexpr float WHITE_Z = 0.82521f;
// 216/24389 and 24389/27 rounded to single precision.
inline constexpr float EPSILON = 216.0f / 24389.0f;
inline constexpr float KAPPA = 24389.0f / 27.0f;
// κ·ε rounded to single precision: the value just above 8.
inline constexpr float L_THRESHOLD = EPSILON * KAPPA;

// Encoded sRGB (not clamped; out-of-range values extrapolate) to Lab.
Lab srgb_to_lab(const Rgb& srgb);
// Lab to D50 XYZ (X and Z scaled by the white).
Xyz lab_to_xyz(const Lab& lab);
// Lab to encoded sRGB, each channel within 0..1.
Rgb lab_to_srgb(const Lab& lab);
// D50 XYZ to encoded sRGB, each channel within 0..1 (a NaN channel gives 0).
Rgb xyz_to_srgb(const Xyz& xyz);
// CIEDE2000 with kL = kC = kH = 1, computed in double precision; never negative.
float delta_e2000(const Lab& first, const Lab& second);

}  // namespace tarnolite_color::cms::lab
