// Plain single-precision component tuples shared by the colour value, the
// colour management and the blend arithmetic. They double as the four colour
// models' payloads (`Color` holds exactly one of Rgb, Cmyk, Gray, Lab) and as
// the results of conversions (an RGB triple, a CMYK quadruple, a Lab triple).
// Nothing here clamps: out-of-range and non-finite values are carried.
#pragma once

#include <cstdint>

namespace tarnolite_color {

// The four colour models, in their fixed order (also the JSON model number).
enum class Model : std::uint8_t { Rgb = 0, Cmyk = 1, Gray = 2, Lab = 3 };

// Red, green, blue; nominally 0..1, encoded values of the RGB working space.
struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Component-wise float equality: a NaN never equals, -0 equals +0.
    bool operator==(const Rgb&) const = default;
};

// Ink fractions 0..1 of cyan, magenta, yellow and black.
struct Cmyk {
    float c = 0.0f;
    float m = 0.0f;
    float y = 0.0f;
    float k = 0.0f;
    bool operator==(const Cmyk&) const = default;
};

// Black ink amount: 0 is white, 1 is black.
struct Gray {
    float k = 0.0f;
    bool operator==(const Gray&) const = default;
};

// CIE L*a*b* relative to the D50 white: l 0..100, a and b signed.
struct Lab {
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    bool operator==(const Lab&) const = default;
};

// Hue in degrees (0..360, 360 excluded), saturation and brightness 0..1.
struct Hsb {
    float h = 0.0f;
    float s = 0.0f;
    float b = 0.0f;
    bool operator==(const Hsb&) const = default;
};

// Straight (not premultiplied) colour with alpha, as the compositing uses it.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const Rgba&) const = default;
};

}  // namespace tarnolite_color
